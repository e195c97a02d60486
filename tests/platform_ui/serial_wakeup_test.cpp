// A serial port closed and opened again on the real clock: the event loop
// stops watching the old descriptor before Qt looks at it again, so Qt never
// finds a closed descriptor (and never switches off the watch of a new port
// that gets the same descriptor number).
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/qt/toolkit/toolkit.h"
#include "platform/rs232.h"

namespace {

std::vector<std::string>& warnings() {
  static std::vector<std::string> list;
  return list;
}

void Collect(QtMsgType, const QMessageLogContext&, const QString& message) {
  warnings().push_back(message.toStdString());
}

TEST(SerialWakeup, AClosedPortLeavesNoWatchOnItsDescriptor) {
  qx::clock::useVirtualTime(false);
  qx::ui::initToolkit();
  int master = -1, slave = -1;
  std::array<char, 128> name{};
  ASSERT_EQ(::openpty(&master, &slave, name.data(), nullptr, nullptr), 0);
  ::setenv("QX_COM12", name.data(), 1);
  warnings().clear();
  const QtMessageHandler previous = qInstallMessageHandler(Collect);
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(OpenComConfig(12, "", 19200, 0, 8, 1, 4096, 4096), 0);
    for (int i = 0; i < 5; ++i) ProcessSystemEvents();  // waits watch the port
    ASSERT_EQ(::write(master, "abc", 3), 3);
    for (int i = 0; i < 50 && GetInQLen(12) < 3; ++i) ProcessSystemEvents();
    EXPECT_EQ(GetInQLen(12), 3);
    CloseCom(12);
    for (int i = 0; i < 5; ++i) ProcessSystemEvents();
  }
  qInstallMessageHandler(previous);
  for (const auto& w : warnings()) EXPECT_EQ(w.find("Invalid socket"), std::string::npos) << w;
  ::unsetenv("QX_COM12");
  ::close(master);
  ::close(slave);
  qx::clock::useVirtualTime(true);
}

// A quit asked for by an event the toolkit delivers (a window's close, a
// word on a pipe) ends the event loop at once on the real clock, though
// nothing else is due that would wake it: the loop returns before the task
// due at ten seconds, which would otherwise be what wakes it.
TEST(SerialWakeup, AQuitFromAToolkitEventEndsTheLoop) {
  qx::clock::useVirtualTime(false);
  qx::ui::initToolkit();
  QTimer::singleShot(0, [] { QuitUserInterface(0); });
  qx::clock::post(10.0, [] { QuitUserInterface(1); });
  EXPECT_EQ(RunUserInterface(), 0);
  EXPECT_LT(qx::clock::now(), 10.0) << "the loop slept on after the quit";
  qx::clock::clearTasks();
  qx::clock::useVirtualTime(true);
}

}  // namespace
