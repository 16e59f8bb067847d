// Running qbkscript lines against a control's dispatch interface, and the interface table of
// --help.
#pragma once

#include <QString>
#include <QTextStream>
#include <QWidget>

#include "platform/qt/automation.h"
#include "script_parser.h"

namespace qbkscript {

// Runs one parsed line: a property read or write, or a method call. On success *output is what
// to print ("Name -> result" for methods, "Name = value" for reads, empty for writes); on
// failure *error says why (unknown name, wrong form, argument count or type).
bool RunLine(const ScriptLine& line, platform::automation::Dispatch& control, QString* output,
             QString* error);

// The script's own command beside the control's members: "TypeText x y text" types text (a
// "\n" in it is a line break) into the text box whose text area holds the point, as an author
// does in typing mode, and commits it; it needs the control's window.
inline constexpr char kTypeTextCommand[] = "TypeText";

// Runs every line of a script; results go to out, the first error to err as
// "source:line: message", which stops the script. The events each call causes are processed
// before the next line. 0 when every line ran, 1 otherwise. controlWidget is the control's
// window, for TypeText.
int RunScript(QTextStream& in, const QString& source, const Variables& variables,
              platform::automation::Dispatch& control, QTextStream& out, QTextStream& err,
              QWidget* controlWidget = nullptr);

// Every property and method of an interface with DISPID, types and meaning.
QString InterfaceTable(const platform::automation::InterfaceDesc& interface);

}  // namespace qbkscript
