// Saving the graphs: the roll-graph history and the last VIDEO profile with
// its threshold lines as CSV, and every graph as a PNG picture or an SVG
// drawing (platform/graph_export.h), from the EXPORT button by the graph or
// from an operator script.
//
// The CSV files: a header line naming each column with its unit, one line
// per sample, and two columns "sensor" (the identification text) and
// "exported" (date and time) filled on the first data line only, so every
// line has the same fields and the file opens in a spreadsheet as it is.
#pragma once

#include <string>

// The CSV texts.
std::string RollHistoryCsv();
std::string ProfileCsv();
// Written whole to `path`; 0 or negative.
int WriteRollHistoryCsv(const char* path);
int WriteProfileCsv(const char* path);

// Gives the roll graph and the video graph their CSV writers.
void InstallGraphExports();

int CC_BTNExport(int panel, int control, int event, void* data, int e1, int e2);
