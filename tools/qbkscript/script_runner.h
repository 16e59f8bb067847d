// Running qbkscript lines against a control's dispatch interface, and the interface table of
// --help.
#pragma once

#include <QString>
#include <QTextStream>
#include <QWidget>

#include "platform/qt/automation.h"
#include "script_parser.h"

namespace qbkscript {

// Runs one parsed line: a property read or write, or a method call. *output is what to print
// ("Name -> result" for methods, "Name = value" for reads, empty for writes). False when the
// line could not run (unknown name, wrong form, argument count or type) or the method answered
// one of its failure answers; *error then says why ("Name answered N (meaning)" for the latter,
// when *output is set too).
bool RunLine(const ScriptLine& line, platform::automation::Dispatch& control, QString* output,
             QString* error);

// The script's own command beside the control's members: "TypeText x y text" types text (a
// "\n" in it is a line break) into the text box whose text area holds the point, as an author
// does in typing mode, and commits it; it needs the control's window.
inline constexpr char kTypeTextCommand[] = "TypeText";

// Runs every line of a script; results go to out, the first error to err as
// "source:line: message", which stops the script. With keepGoing a call that answered a failure
// is reported the same way and the script goes on (a line that cannot run still stops it). The
// events each call causes are processed before the next line. 0 when every line ran and no
// call failed, 1 otherwise. controlWidget is the control's window, for TypeText.
int RunScript(QTextStream& in, const QString& source, const Variables& variables,
              platform::automation::Dispatch& control, QTextStream& out, QTextStream& err,
              bool keepGoing = false, QWidget* controlWidget = nullptr);

// Every property and method of an interface with DISPID, types and meaning.
QString InterfaceTable(const platform::automation::InterfaceDesc& interface);

}  // namespace qbkscript
