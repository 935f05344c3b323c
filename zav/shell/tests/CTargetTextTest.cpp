/*
 * Turns browser coordinates into colon-separated GoTo fields: unit marks and blanks go, a plus
 * sign is dropped, a minus sign, leading zeros and decimals stay, and empty text stays empty.
 */
#include "CTargetText.h"

#include <gtest/gtest.h>

TEST(CTargetText, BrowserCoordinatesBecomeGoToFields)
{
    struct Case {
        const char* from;
        const char* to;
    };
    const Case ras[] = {{"05h 35m 17.3s", "05:35:17.3"}, {"23h 59m 59s", "23:59:59"}, {"", ""}};
    for (const Case& c : ras)
        EXPECT_EQ(CTargetText::RaForGoTo(c.from), c.to) << c.from;
    const Case decs[] = {{"-05\xB0 23' 28\"", "-05:23:28"},
                         {"+41\xB0 16' 09\"", "41:16:09"},
                         {"+00\xB0 00' 00.5\"", "00:00:00.5"},
                         {"", ""}};
    for (const Case& c : decs)
        EXPECT_EQ(CTargetText::DecForGoTo(c.from), c.to) << c.from;
}
