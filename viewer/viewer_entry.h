// Ways into the record viewer: the recorder panel's VIEW RECORD button (the
// record file of the recorder, with the tolerance band of the parameter
// record) and the program option --view FILE (the viewer alone).
#pragma once

#include <string>

#include "recorder/record_view.h"

namespace qx::viewer {

class RecordViewer;

// Binds the VIEW RECORD button's callback name; call before the panels load.
void RegisterViewerCallbacks();
// A viewer window on the file, shown; it deletes itself when closed.
RecordViewer* OpenRecordViewer(const std::string& path, const RecordBand& band);
// The viewer as the whole program: runs until its window is closed, or,
// with a PNG path, draws the window into that file and returns at once.
// 0 when the file was shown, 1 when it was refused, 2 when the picture
// could not be written.
int RunViewerOnly(const std::string& path, const std::string& screenshotPng);

}  // namespace qx::viewer

int CC_BTNViewRecord(int panel, int control, int event, void* data, int e1, int e2);
