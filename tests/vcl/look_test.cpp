// A desktop theme that sets another, larger font (qt6ct here, with a
// configuration of the test's own) changes no pixel of a form or a message
// box: the library keeps its own style, palette and font.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// The general font is what the helper's --plain-font run must report back, so the string "DejaVu
// Serif,20" here and the check in the test have to change together.
constexpr char kThemeConfig[] = R"([Appearance]
custom_palette=false
style=Fusion

[Fonts]
fixed="DejaVu Sans Mono,20,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
general="DejaVu Serif,20,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
)";

// A picture that could not be read is a null QImage; output keeps what the helper printed, for the
// failure message.
struct Shot {
  QImage form;
  QImage box;
  QString output;
};

// Both runs start from the caller's environment and differ only in the platform theme and the
// configuration folder. QT_STYLE_OVERRIDE is dropped for both, so a style set on the developer's
// desktop reaches neither picture.
QProcessEnvironment Environment(const QString& configHome, bool themed) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_CONFIG_HOME", configHome);
  environment.remove("QT_STYLE_OVERRIDE");
  if (themed) {
    environment.insert("QT_QPA_PLATFORMTHEME", "qt6ct");
  } else {
    environment.remove("QT_QPA_PLATFORMTHEME");
  }
  return environment;
}

QString RunShot(const QProcessEnvironment& environment, const QStringList& arguments) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(VCL_LOOK_SHOT, arguments);
  // A run over 60 seconds, a crash and a non-zero exit code are all recorded, but the test goes
  // on: callers still get whatever was printed and must check it themselves.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    ADD_FAILURE() << "vcl_look_shot " << arguments.join(' ').toStdString() << " failed:\n"
                  << process.readAllStandardError().toStdString();
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The tag keeps the two runs apart in one folder: plain-form.png beside themed-form.png.
Shot Take(const QTemporaryDir& dir, const QString& configHome, bool themed) {
  const QString tag = themed ? "themed" : "plain";
  const QString form = dir.filePath(tag + "-form.png");
  const QString box = dir.filePath(tag + "-box.png");
  Shot shot;
  shot.output = RunShot(Environment(configHome, themed), {form, box});
  shot.form = QImage(form);
  shot.box = QImage(box);
  return shot;
}

// Gives -1 for unequal sizes, which fails a comparison with 0 and keeps pixel() within both
// images. Two null images have equal sizes and would give 0, so callers must rule them out first.
int DifferentPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) {
    return -1;
  }
  int different = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      different += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
  }
  return different;
}

}  // namespace

TEST(Look, AThemeWithALargerFontChangesNoPixelOfAFormOrAMessageBox) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString themeHome = dir.filePath("themed-config");
  const QString plainHome = dir.filePath("plain-config");
  ASSERT_TRUE(QDir().mkpath(themeHome + "/qt6ct") && QDir().mkpath(plainHome));
  {
    // The file is closed at the end of this block, so the settings are on disk before the helper
    // starts.
    QFile config(themeHome + "/qt6ct/qt6ct.conf");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    QTextStream(&config) << kThemeConfig;
  }

  // The theme is live: a program that leaves the desktop's settings on gets its font.
  const QString themedFont = RunShot(Environment(themeHome, true), {"--plain-font"});
  // Without this check the pictures could match merely because the theme was never loaded.
  ASSERT_TRUE(themedFont.startsWith("DejaVu Serif,20"))
      << themedFont.toStdString() << " (is qt6ct installed?)";

  const Shot plain = Take(dir, plainHome, false);
  const Shot themed = Take(dir, themeHome, true);
  ASSERT_FALSE(plain.form.isNull()) << plain.output.toStdString();
  ASSERT_FALSE(themed.form.isNull()) << themed.output.toStdString();
  ASSERT_FALSE(plain.box.isNull());
  ASSERT_FALSE(themed.box.isNull());
  EXPECT_EQ(DifferentPixels(plain.form, themed.form), 0);
  EXPECT_EQ(DifferentPixels(plain.box, themed.box), 0)
      << "box " << plain.box.width() << "x" << plain.box.height() << " against " << themed.box.width() << "x"
      << themed.box.height();
}
