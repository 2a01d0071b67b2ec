// The COM mapping on Windows: COMn is the system's \\.\COMn, present when
// the system has a DOS device of that name; nothing is opened to find out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/comm.h"
#include "platform/port_map.h"
#include "wine_lab.h"

namespace {

TEST(WinePortMap, AComIsTheSystemsOwnAndPresentWhenTheSystemHasIt) {
  const port_map::Target printer = port_map::TargetOf(wine_lab::kPrinter);
  EXPECT_STREQ(printer.device, wine_lab::ComName(wine_lab::kPrinter).c_str());
  EXPECT_TRUE(printer.leads);
  EXPECT_TRUE(printer.present);
  // Finding out opened nothing: the port can still be opened exclusively.
  const comm::Handle port = comm::OpenDevice(printer.device);
  EXPECT_NE(port, comm::InvalidHandle);
  EXPECT_TRUE(comm::CloseDevice(port));

  const port_map::Target none = port_map::TargetOf(wine_lab::kNoPort);
  EXPECT_STREQ(none.device, "\\\\.\\COM99");
  EXPECT_FALSE(none.present);
  EXPECT_FALSE(none.accessible);

  // The lab's COM9 is beyond the eight that the window offers.
  static port_map::Listing listing;
  port_map::ReadListing(listing);
  std::vector<std::string> found;
  for (int i = 0; i < listing.otherCount; ++i) {
    found.emplace_back(listing.others[i].device);
  }
  EXPECT_NE(std::find(found.begin(), found.end(), wine_lab::ComName(wine_lab::kInPieces)), found.end());
  for (const auto& other : found) {
    EXPECT_EQ(other.rfind("\\\\.\\COM", 0), 0u) << other;
  }
  EXPECT_STREQ(listing.coms[wine_lab::kPrinter - 1].device, printer.device)
      << "the listing maps as TargetOf does";
  EXPECT_TRUE(listing.coms[wine_lab::kPrinter - 1].present);
}

}  // namespace
