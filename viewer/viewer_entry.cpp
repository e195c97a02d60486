// Ways into the record viewer.
#include "viewer/viewer_entry.h"

#include <QApplication>
#include <QEventLoop>

#include <cstdio>

#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/displays.h"
#include "platform/ui.h"
#include "recorder/record_file.h"
#include "shell/help.h"
#include "shell/session_state.h"
#include "viewer/record_viewer.h"

namespace qx::viewer {

void RegisterViewerCallbacks() { RegisterCallback("CC_BTNViewRecord", CC_BTNViewRecord); }

RecordViewer* OpenRecordViewer(const std::string& path, const RecordBand& band) {
  // The band is set before open, so the first statistics already test against it. Because the
  // window deletes itself on close, the returned pointer must not be used after that.
  auto* viewer = new RecordViewer;  // owned by Qt: deleted on close
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->setBand(band);
  viewer->open(path);
  viewer->show();
  return viewer;
}

// Exit codes: 0 when shown, 1 when the file was refused, and 2 when the screenshot could not be
// saved.
int RunViewerOnly(const std::string& path, const std::string& screenshotPng) {
  RecordViewer viewer;
  const bool shown = viewer.open(path);
  if (!shown) std::fprintf(stderr, "M-OPT-QX-Vizoz: %s\n", viewer.note().toLocal8Bit().constData());
  viewer.show();
  if (!screenshotPng.empty()) {
    // Runs the pending layout requests, so the grab shows the laid-out window and not its unsized
    // first state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!viewer.grab().save(QString::fromLocal8Bit(screenshotPng.c_str()), "PNG")) return 2;
    return shown ? 0 : 1;
  }
  QEventLoop loop;
  // Returns only when the last window is closed.
  QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &loop, &QEventLoop::quit);
  loop.exec();
  return shown ? 0 : 1;
}

}  // namespace qx::viewer

// The band every display tests against: the record's set point and tolerances.
int CC_BTNViewRecord(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  // A right-click only shows help; any event other than commit opens nothing.
  if (event != EVENT_COMMIT) return 0;
  const ToleranceBand band = CurrentToleranceBand();
  // The set point comes from the sensor parameter Teach_Value, and the tolerances come from the
  // current band.
  qx::viewer::OpenRecordViewer(Session().rec_fname, {Sensor().parameter.Teach_Value, band.upperSize, band.lowerSize});
  return 0;
}
