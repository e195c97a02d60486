// Callbacks by name and the dispatch of events to them.
//
// Controls and panels remember the callback name from the resource file; the
// function is looked up when an event is dispatched, so registering after
// loading works as well.  The dispatch counter tells the clock's pump hook
// whether event processing ran any application code.
#pragma once

#include <QString>

#include <cstdint>

namespace qx::ui {

void dispatchControlEvent(int panel, int control, const QString& callback, int event,
                          int eventData1 = 0, int eventData2 = 0);
void dispatchPanelEvent(int panel, const QString& callback, int event, int eventData1 = 0,
                        int eventData2 = 0);

// Number of callbacks run so far, and how many are running right now.
std::uint64_t dispatchCount();
int dispatchDepth();

}  // namespace qx::ui
