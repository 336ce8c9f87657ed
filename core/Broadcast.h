#pragma once
// The suite's broadcast between its programs: a signal on the D-Bus session bus carrying the code,
// lParam and the sender's text ("DEDovuz" or "DEDovuz|text"). Every program of the suite,
// this one included, receives every broadcast. Without a session bus nothing is sent or received.
#include <QString>

class QWidget;

namespace Broadcast {

inline constexpr const char* ObjectPath = "/Talvenor";
inline constexpr const char* Interface = "Talvenor.Broadcast";
inline constexpr const char* SignalName = "Talvenor";

// Sends one broadcast; false when there is no session bus.
bool Send(long code, long lParam, const QString& text);

// Starts receiving (once per process); false without a session bus.
bool StartListening();
void StopListening();
bool Listening();

// What a received broadcast does: code 3 naming this program ("DEDovuz") restores a minimised
// main window to its former state and focuses it; code 3 for another program does nothing;
// every other code goes to the application object's TLEvent (errors ignored).
void Deliver(long code, long lParam, const QString& text);

// The main window that code 3 brings to the front (null: none).
void SetMainWindow(QWidget* mainWindow);

}  // namespace Broadcast
