#pragma once
// The one sentence that tells the operator what a job did, for the window
// and tivlan-cli alike. K is the line the job stopped at, N = K − 1 the lines
// written before it; lines are numbered 1 to 8 from the top:
//
//   write stopped, line K not written   Записаны строки 1–N из 8. Строки K–8 не записаны.
//                                       (N = 0: Ничего не записано.; N = 1: Записана строка 1 из 8.;
//                                        K = 8: Строка 8 не записана.)
//   write stopped, line K unconfirmed   Записаны строки 1–N из 8. Строка K отправлена, но принтер её
//                                       не подтвердил: записана ли она, неизвестно. Строки (K+1)–8 не
//                                       записаны. (N = 0: it begins at «Строка 1 отправлена…»;
//                                       K = 8: it ends after «неизвестно.»)
//   all eight written and read back     Записаны и проверены строки 1–8.
//   all written, no read-back           Записаны строки 1–8.
//   read back different                 Записаны строки 1–8, но при проверке принтер вернул другой
//                                       текст в строке 3. (several: в строках 3, 5.)
//   read-back stopped at line K         Записаны строки 1–8; проверка прервана, проверены строки 1–N.
//                                       (N = 1: проверена строка 1; N = 0: ни одна строка не проверена.)
//   read stopped                        Прочитаны строки 1–N из 8. (N = 0: Ничего не прочитано.)
//   read of all eight                   Прочитаны строки 1–8.
//   a status check                      "" (there are no lines to speak of)

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "job/account.h"

namespace job {

std::string Sentence(const Account& account);

// Whose words the next step is in: the window's buttons or tivlan-cli's commands.
enum class Audience : uint8_t { Window, Cli };

// What to do after a failed job, by its cause (job/operator_texts.h,
// NextStepWords): the line lost or a garbled exchange, a printer status
// error (its message named; the lines already written are written again,
// harmlessly), a line sent but unconfirmed, no answer. "" when the job did
// not fail, or failed where no step helps (stopped on request, the lines
// read back different, nothing sent).
std::string NextStep(const Account& account, Audience audience);

// The sentence, then on a line of its own the next step when there is one.
std::string SentenceAndNextStep(const Account& account, Audience audience);

// ---- The parts every sentence about lines is built of -------------------
// Line numbers count from 1; capital starts a sentence ("Строка 3").

// "3, 5".
std::string NumberList(const std::vector<int>& numbers);

// "строка 3".
std::string LineNumbered(int number, bool capital = false);

// "строка 3" / "строки 3, 5".
std::string LineList(const std::vector<int>& numbers, bool capital = false);

// "строка 3", "строки 1–4".
std::string LineRange(int first, int last, bool capital = false);

// "1 строка", "3 строки", "5 строк".
std::string CountedLines(std::size_t count);

// The parts that are not empty, joined by spaces.
std::string Joined(const std::vector<std::string>& parts);

// The lines done before a write (job Write) or read (job Read) stopped:
// done from 0 to 8, the rest not done.
std::string StoppedSentence(JobKind job, int done);

}  // namespace job
