#pragma once
// The program's application object: the last line of defence of the event dispatch. An
// exception that leaves an event handler (a click, key, timer, socket, D-Bus or queued call) is
// handed to the error reporter with the call stack it holds, and the program goes on as the
// user chooses: the event counts as handled ("&Prozedur verlassen") or the program ends
// ("Programm &beenden"). Handlers with an error block of their own keep it; only what they let
// through arrives here. The program and the tests run on this object.
#include <QApplication>

#include <exception>

class TLApplication : public QApplication {
public:
    TLApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Reports an exception that reached the outermost level (the event dispatch or the program
    // entry) under the module and procedure given, and acts on the answer: the program goes on,
    // or EndProgram ends it. Error 1 has no caller left to reach: it is recorded in the call
    // stack and the program goes on.
    static void ReportEscaped(std::exception_ptr error, const QString& modul, const QString& prozedur);
};
