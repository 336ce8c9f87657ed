#pragma once
// The program's test mode, for tests that start the real program: inactive unless one of these
// environment variables is set.
//
//   VELINOR_TEST_DIALOGS=<file>  Every modal dialog is answered from <file>, one answer per
//                                line in order: a number (a message-box answer such as 6 = Ja,
//                                7 = Nein, or a dialog result), "text:" followed by a text, or
//                                "hold": the dialog stays open until the program's end (or a
//                                window's close) closes it.
//                                A dialog without an answer gets its first button (or is
//                                cancelled). Each dialog shown is appended at once to
//                                <file>.shown as one line "kind|title|text" (CR and LF written
//                                as \r and \n). The wait for a printer is left out.
//   VELINOR_TEST_SHOWN=<file>    Without VELINOR_TEST_DIALOGS: the real dialogs are shown, and
//                                each is appended to <file> as it opens, as above.
//   VELINOR_TEST_EVENTS=<file>   The application object is a test one that lets the start go on
//                                and appends every broadcast it receives (TLEvent) to <file>
//                                as one line "code|lParam|text". With
//                                VELINOR_TEST_UPDATE_AT_START set it offers the program update,
//                                so that the start runs the update check when it is due.
//   VELINOR_TEST_ACTIONS=<file>  Once the start-up is done, the program works through <file>, one
//                                action per line, each when the window events of the one before
//                                have run: "menu:<caption>" chooses the menu command of that
//                                caption (compared without "&"), "click:<name>" clicks the
//                                visible button of that object name, "tab:<name>=<caption>"
//                                chooses the tab of that caption on the visible tab bar of that
//                                object name, "type:<name>=<text>" types the text into the
//                                visible control of that object name ("<collection>(<index>)":
//                                the member of a control collection; a named window or
//                                container without a focus proxy: into its control that holds
//                                its focus, waited for; no name: the control that has the
//                                focus), "close:<name>" closes the window that holds the visible
//                                control of that object name as its close box does, "shot:<png>" saves a picture of the main
//                                window, "frames:<file>" appends the MDI area's size and each
//                                shown child window's frame ("area|0|0|w|h", then
//                                "name|x|y|w|h|buttons that cannot be seen, even scrolled to"),
//                                "controls:<file>" appends the active child window's view and
//                                content sizes ("view|w|h", "content|w|h") and each of its
//                                shown innermost controls ("name|x|y|w|h|1 when it shows whole
//                                once scrolled to, else 0", in the content's pixels), "resize:<w>x<h>"
//                                gives the main window that size, "wait:<name>" waits for the
//                                visible control of that object name or button caption, "cell:<text>" waits
//                                until a visible list or grid shows a cell of that text,
//                                "gate:<file>" waits (up to two minutes) for the test to make
//                                that file, "held:" waits until a run holds the user's input
//                                back (its work is under way), "shows:<text>" waits until a
//                                visible label or text field contains text, "gone:<name>" waits until no
//                                visible control has that object name or button caption,
//                                "key:<key>"
//                                presses Tab, Return, Escape, F2, F3, F9 or F10 on the control
//                                that has the focus, "where:<caption>=<file>" appends the screen
//                                position "x y" of the middle of the visible button of that
//                                caption (or else of the visible control of that object name), "term:<menu or click action>" raises
//                                SIGTERM just before the menu command or click, so that the
//                                session's end arrives inside what it does. Where several
//                                visible controls match a name or caption, one in the window
//                                in front (the modal dialog, else the active child window) is
//                                taken. An action whose target is not there yet is tried
//                                again for a minute.
//                                Clicks, keys, typed text and menu commands reach the program
//                                as a user's input does: as mouse and key events handed to the
//                                target's window (a menu command opens its menus one by one from
//                                the menu bar; the developer menu, which the bar does not show,
//                                by Ctrl and the right button on the main window's free
//                                background), so that a modal window in front, a disabled or
//                                covered control and held input keep them back as they keep the
//                                user's. Each action is appended to <file>.done once its input
//                                has reached its control (a typed text: its last key; the next
//                                action never comes between its keys) (or as "failed:", the line and the
//                                reason when its target never took it; the remaining actions are
//                                dropped then). What an action waits for is appended to
//                                <file>.waits as "line|reason" when the reason changes.
#include "core/IApplication.h"

#include <memory>

namespace TestMode {
// Installs the scripted dialog driver when VELINOR_TEST_DIALOGS is set; true when it did.
bool InstallDialogs();
// The recording application object when VELINOR_TEST_EVENTS is set, else null.
IApplication* RecordingApplication();
// Starts working through the actions when VELINOR_TEST_ACTIONS is set.
void StartActions();
}  // namespace TestMode
