// Dates as the engine stores them: days since 1899-12-30 as a double, the
// fraction being the time of day (for days before the epoch the fraction still
// counts forward from midnight: -1.25 is 1899-12-29 06:00).
#pragma once

#include <string>

namespace jet {

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int dayOfWeek = 7; // 1 = Sunday … 7 = Saturday
    int dayOfYear = 364;
};

bool IsValidDate(int y, int m, int d);
// The date value of the parts; false when they are out of range.
bool MakeDate(int y, int m, int d, int h, int mi, int s, double& out);
bool SplitDate(double value, DateParts& parts);
// Whole days of a date value (the day it falls on).
long long DayNumber(double value);
// Reads the date texts users and the system write: "m/d/yyyy [h:mm[:ss] [AM|PM]]",
// "yyyy-mm-dd [hh:mm[:ss]]", "yyyy/m/d …", "yyyy年m月d日", or a time alone.
bool ParseDateText(const std::string& utf8, double& out);
// "yyyy-mm-dd hh:mm:ss" (time left out at midnight, date left out on day 0).
std::string DateToText(double value);
double NowAsDate();

} // namespace jet
