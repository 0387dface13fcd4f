// Datas: date serials of the runtime (days since 30/12/1899, time of day as the fraction).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Regional.h"

namespace base {

// A serial counts days from 30/12/1899 (day 0; 31/12/1899 is 1, 01/01/1900 is 2). The fraction
// is the time of day whatever the sign: -1.25 is 29/12/1899 06:00 (the date part is the whole
// part towards zero, the time the absolute value of the fraction). Valid dates run from
// 01/01/100 to 31/12/9999: routines given a serial outside that range raise 6 (overflow), as
// converting such a number to a date does; routines that would build a date outside it raise 5.

// True when `serial` lies within the valid range (a number, more than -657435 and less than
// 2958466).
bool SerialValido(double serial);

// The calendar parts of a serial, the time rounded to the nearest second.
struct PartesData {
    int32_t ano, mes, dia, hora, minuto, segundo;
};
PartesData Partes(double serial);

int32_t Year(double serial);
int32_t Month(double serial);
int32_t Day(double serial);
int32_t Hour(double serial);
int32_t Minute(double serial);
int32_t Second(double serial);

// Weekday: 1 for Sunday ... 7 for Saturday.
int32_t Weekday(double serial);

// DateSerial: the serial of a day, normalising month and day as the runtime does (month 13 is
// January of the next year, month 0 December of the one before, day 0 the last day of the
// month before). Years 0-29 mean 2000-2029 and 30-99 mean 1930-1999. Out of range raises 5.
double DateSerial(int32_t ano, int32_t mes, int32_t dia);

// TimeSerial: the fraction of a time of day; hours past 23 and negative parts carry into days
// as the runtime does (TimeSerial(25, 0, 0) is 1 day and one hour).
double TimeSerial(int32_t hora, int32_t minuto, int32_t segundo);

// DatePart for the intervals "yyyy", "q" (quarter 1-4), "m", "y" (day of year), "d", "w"
// (weekday, Sunday = 1), "ww" (week of year, weeks starting on Sunday, the week of 1 January
// being 1), "h", "n", "s" (any letter case). Another interval raises 5.
int32_t DatePart(std::string_view intervalo, double serial);

// DateAdd for the intervals "d", "m", "yyyy" (any letter case): adds `quantidade` (taken as
// its whole part towards zero) and keeps the time of day. Adding months clamps the day to the
// end of the month (31/01/2024 + 1 month is 29/02/2024). Another interval raises 5; a result
// outside the valid range raises 5.
double DateAdd(std::string_view intervalo, double quantidade, double serial);

// DateDiff for the intervals "d", "m", "yyyy": how many day, month or year boundaries lie
// between `de` and `ate` (negative when `ate` is earlier); times of day do not count
// (DateDiff("m", 31/01, 01/02) is 1). Another interval raises 5.
int32_t DateDiff(std::string_view intervalo, double de, double ate);

// Reads a date text: day, month and year in the settings' order separated by "/", "-" or ".",
// or "YYYY/MM/DD" / "YYYY-MM-DD" (a four-digit first part always means year first), optionally
// followed by a blank and "HH:MM" or "HH:MM:SS"; also a time alone. Leading and trailing blanks
// are ignored; a two-digit year is 2000-2029 for 00-29 and 1930-1999 for 30-99.
// Returns the serial, or nothing when the text is not a valid date.
std::optional<double> LerData(std::string_view texto, const Regional& r);

// The text of a date as the runtime writes it: the date in the settings' order with
// two-digit day and month and four-digit year ("31/01/2024"), plus " HH:MM:SS" when the time
// is not midnight; a serial with no date part (0 <= serial < 1) and a time gives "HH:MM:SS"
// alone.
std::string TextoData(double serial, const Regional& r);

}  // namespace base
