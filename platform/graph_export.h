// Saving what a graph shows to a file.  The file's extension decides the
// form: ".png" a picture and ".svg" a vector drawing of the graph as it is
// drawn, ".csv" the graph's data, written by the writer the application
// installed for that graph (the platform knows how to draw a graph, not what
// its numbers mean).
//
// Implemented over Qt in platform/qt/graph_export.cpp.
#pragma once

// Writes the data of one graph to `path`; 0 or negative.
using GraphDataWriter = int (*)(const char* path);

// Installs (or, with nullptr, removes) the data writer of a graph control.
int SetGraphDataWriter(int panel, int control, GraphDataWriter writer);

// Saves the graph by the extension of `path` (case does not matter).
// 0 on success; negative for an unknown panel or control, a control that is
// no graph, an extension other than png, svg or csv, a csv export of a graph
// without a data writer, or a file that could not be written.
int ExportGraph(int panel, int control, const char* path);
