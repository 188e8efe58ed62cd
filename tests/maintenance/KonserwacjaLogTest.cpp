/*
 * Pins the exact category name that the maintenance code logs under.
 */
#include "maintenance/KonserwacjaLog.h"

#include <gtest/gtest.h>

using namespace konserwacja;

TEST(KonserwacjaLogTest, TheLibraryLogsUnderItsOwnCategory) {
  EXPECT_STREQ(lcKonserwacja().categoryName(), "qmv.konserwacja");
}
