// Loaded panels: the panel widget, its controls, and the registry of
// handles.
//
// A top-level panel is a window whose close button sends EVENT_CLOSE to the
// panel callback instead of closing (the application decides).  A child
// panel is a framed area inside its parent.  A right double-click on the
// panel background sends EVENT_RIGHT_DOUBLE_CLICK.
//
// A panel discarded while a callback runs is hidden and taken out of the
// registry at once, but destroyed only when no callback is running any
// more, so no widget disappears under a running callback.
#pragma once

#include "platform/qt/controls/control.h"
#include "platform/qt/controls/control_lookup.h"
#include "platform/qt/panel_file/uir_file.h"

#include <QFrame>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qx::ui {

class PanelWidget : public QFrame {
 public:
  explicit PanelWidget(QWidget* parent) : QFrame(parent) {}
  std::function<void(int event)> onPanelEvent;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class Panel {
 public:
  // parent == nullptr: a top-level window.
  Panel(int handle, const PanelDef& def, Panel* parent);
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  int handle() const { return handle_; }
  int resource() const { return resource_; }
  int parentHandle() const { return parentHandle_; }
  const QString& script() const { return script_; }
  const QString& title() const { return title_; }
  bool topLevel() const { return parentHandle_ == 0; }
  QWidget* widget() const { return widget_.get(); }

  Control* control(int number) const;
  std::vector<int> controlNumbers() const;
  // A text message sized to its text; returns its number.
  int addTextMessage(const QString& text, int top, int left);
  void sendEvent(int event) const;

 private:
  int handle_, resource_, parentHandle_;
  QString script_, title_, callback_;
  std::unique_ptr<PanelWidget> widget_;  // destroyed after the controls
  std::map<int, std::unique_ptr<Control>> controls_;
};

// ---- Registry ---------------------------------------------------------------
int nextPanelHandle();
void addPanel(std::unique_ptr<Panel> panel);
Panel* panelAt(int handle);
// controlAt (control_lookup.h) is answered here too.
// In order of loading.
std::vector<Panel*> loadedPanels();
// Discards the panel and its child panels (see above).
void discardPanel(int handle);
// Destroys discarded panels when no callback is running.
void destroyDiscarded();

}  // namespace qx::ui
