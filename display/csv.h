// CSV text as RFC 4180 has it: fields separated by commas, a field quoted
// when it holds a comma, a quote or a line break (quotes doubled inside),
// every line ended by CR LF.  Numbers use a decimal point.
#pragma once

#include <string>
#include <vector>

// One field, quoted when it must be.
std::string CsvField(const std::string& text);
// One line of fields, with its CR LF.
std::string CsvLine(const std::vector<std::string>& fields);
// A number in the shortest form that reads back as the same value.
std::string CsvNumber(double value);
// Text from the sensor or a file for a UTF-8 CSV: control characters
// dropped, bytes above 0x7F taken as Latin-1 (µ is the byte 0xB5), ends trimmed.
std::string CsvText(const std::string& raw);
// "YYYY-MM-DD HH:MM:SS" from the platform's date and time texts, the form a
// spreadsheet reads as a date and time.
std::string CsvNow();
// Writes the text to `path`, replacing the file; 0 or negative.
int WriteCsvFile(const std::string& path, const std::string& text);
