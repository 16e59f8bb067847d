#include "script_runner.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <cstdint>

namespace qbkscript {
namespace {

using namespace platform::automation;

QString Name(const MemberDesc& member) { return QString::fromLatin1(member.name); }

// The answers by which a method says it did not do what it was asked. Members documented to
// answer -1 always (they do nothing) and answers such as "no more layers" are not failures.
struct FailureAnswer {
    const char* member;
    std::int32_t answer;
    const char* meaning;
};

constexpr FailureAnswer kFailureAnswers[] = {
    {"AddImage", -1, "no page, or the picture file is missing"},
    {"AddImage", -2, "out of memory"},
    {"AddFlash", -1, "no page, or the movie file is missing"},
    {"AddFlashQBK", -1, "no page, or the movie file is missing"},
    {"AddText", -1, "the text file is missing or unreadable"},
    {"AddTextBox", -1, "no page, or the frame picture is missing"},
    {"AddTextBox", -2, "out of memory"},
    {"PreTextView", -1, "the text file is missing or unreadable"},
    {"MakeQBK", -1, "the container library cannot be loaded"},
    {"SaveTextQBK", 0, "the container library did not write the book"},
    {"SaveTextQBK", -1, "the container library is not loaded, or the book could not be written"},
    {"SaveTextQBK", -2, "no text was added"},
    {"SaveMagQBK", 0, "the container library did not write the book"},
    {"SaveMagQBK", -1, "the container library is not loaded"},
    {"SaveFlashQBK", 0, "the container library did not write the book"},
    {"SaveFlashQBK", -1, "the container library is not loaded, or no page is shown"},
    {"SaveFlashQBK", -2, "the page holds nothing"},
    {"SaveFlashQBK", -3, "the page holds no Flash movie"},
    {"GetTextCoverImage", -1, "no page to draw the cover from"},
    {"GetTextCoverImage", -2, "the cover could not be drawn"},
    {"InsertPage", -1, "the page was not inserted"},
    {"RemoveCurPage", -1, "there is no page to remove"},
    {"GotoPage", -1, "there is no such page"},
    {"StartCurPage", -1, "there is no such page"},
    {"StopCurPage", -1, "no page is shown"},
    {"NexPage", -1, "already at the last page"},
    {"PrevPage", -1, "already at the first page"},
    {"RemoveCurTag", 0, "nothing is selected on the page"},
    {"CurTagPrevLayer", -1, "nothing is selected"},
    {"CurTagNextLayer", -1, "nothing is selected"},
    {"CurTagTopLayer", -1, "nothing is selected"},
    {"CurTagBottomLayer", -1, "nothing is selected"},
    {"CurTagExternLink", -1, "nothing is selected"},
    {"CurTagInnerLink", -1, "nothing is selected, or there is no such page"},
    {"RemoveCurTagLink", -1, "nothing is selected"},
    {"SetCurTextboxColor", -1, "no text box is selected"},
    {"SetCurTextboxFont", -1, "no text box is selected"},
    {"RemoveAllTag", -1, "nothing was removed"},
    {"RemoveAllTag", -2, "nothing was removed"},
    {"RemoveAllTag", -3, "nothing was removed"},
};

// What a method's answer means when it is a failure; nothing otherwise.
const char* FailureMeaning(const MemberDesc& member, const Variant& result) {
    if (member.kind != MemberKind::Method || result.Type() != VarType::I4) return nullptr;
    for (const FailureAnswer& failure : kFailureAnswers)
        if (Name(member).compare(QLatin1String(failure.member), Qt::CaseInsensitive) == 0 &&
            result.I4() == failure.answer)
            return failure.meaning;
    return nullptr;
}

// The message for a failed Invoke.
QString InvokeError(const MemberDesc& member, const ScriptLine& line, HResult result,
                    std::uint32_t argError) {
    const QString signature = Signature(member);
    if (result == kDispEBadParamCount)
        return QStringLiteral("%1 takes %2 argument(s), got %3: %4")
            .arg(Name(member))
            .arg(member.params.size())
            .arg(line.args.size())
            .arg(signature);
    if ((result == kDispETypeMismatch || result == kDispEOverflow) && argError < line.args.size()) {
        const bool property = member.kind == MemberKind::Property;
        const QString which =
            property ? QStringLiteral("the value of %1").arg(Name(member))
                     : QStringLiteral("argument %1 (%2) of %3")
                           .arg(argError + 1)
                           .arg(QString::fromLatin1(member.params[argError].name), Name(member));
        const VarType wanted = property ? member.type : member.params[argError].type;
        const Variant& given = line.args[argError];
        if (result == kDispEOverflow)
            return QStringLiteral("%1: %2 does not fit a %3")
                .arg(which, given.Display(), QString::fromLatin1(VarTypeName(wanted)));
        return QStringLiteral("%1 must be a %2, got %3 %4: %5")
            .arg(which, QString::fromLatin1(VarTypeName(wanted)),
                 QString::fromLatin1(VarTypeName(given.Type())), given.Display(), signature);
    }
    return QStringLiteral("%1 failed: %2").arg(Name(member), ResultText(result));
}

constexpr std::int16_t kTypingMode = 3;
constexpr std::int16_t kMoveMode = 2;

// Reads or writes the control's MakeMode property.
bool MakeMode(Dispatch& control, DispatchKind kind, std::int16_t* value) {
    DispId id = 0;
    if (!Succeeded(control.GetIDsOfNames(u"MakeMode", &id))) return false;
    Variant result;
    std::uint32_t argError = 0;
    std::vector<Variant> args;
    if (kind == kDispatchPropertyPut) args.emplace_back(*value);
    if (!Succeeded(control.Invoke(id, kind, args, &result, &argError))) return false;
    if (kind == kDispatchPropertyGet) *value = result.I2();
    return true;
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint point) {
    QMouseEvent event(type, QPointF(point), widget->mapToGlobal(QPointF(point)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Types text into the text box whose text area holds (x, y), as an author does: typing mode,
// a press on the box, the keys (a line break is Return), then leaving typing mode, which puts
// the text into the box. MakeMode is left as it was.
bool TypeText(const ScriptLine& line, Dispatch& control, QWidget* widget, QString* output,
              QString* error) {
    const QString signature = QStringLiteral("TypeText x y text");
    Variant x, y;
    if (line.form != ScriptLine::Form::Call || line.args.size() != 3 ||
        !Succeeded(line.args[0].ChangeType(VarType::I2, &x)) ||
        !Succeeded(line.args[1].ChangeType(VarType::I2, &y)) ||
        line.args[2].Type() != VarType::Bstr) {
        *error = QStringLiteral("TypeText takes a point and a string: %1").arg(signature);
        return false;
    }
    std::int16_t previous = 0;
    if (widget == nullptr || !MakeMode(control, kDispatchPropertyGet, &previous)) {
        *error = QStringLiteral("TypeText needs the control's window");
        return false;
    }
    std::int16_t mode = kTypingMode;
    MakeMode(control, kDispatchPropertyPut, &mode);
    const QPoint point(x.I2(), y.I2());
    SendMouse(widget, QEvent::MouseButtonPress, point);
    SendMouse(widget, QEvent::MouseButtonRelease, point);
    QWidget* editor = nullptr;
    for (QWidget* child : widget->findChildren<QWidget*>(QStringLiteral("TextBoxEditor")))
        if (!child->isHidden()) editor = child;
    bool typed = editor != nullptr;
    if (typed) {
        const QStringList parts = line.args[2].Bstr().split(u'\n');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                                QStringLiteral("\r"));
                QCoreApplication::sendEvent(editor, &enter);
            }
            if (parts[i].isEmpty()) continue;
            QInputMethodEvent keys;
            keys.setCommitString(parts[i]);
            QCoreApplication::sendEvent(editor, &keys);
        }
    }
    // Leaving typing mode commits what was typed; then the old mode comes back.
    mode = kMoveMode;
    MakeMode(control, kDispatchPropertyPut, &mode);
    MakeMode(control, kDispatchPropertyPut, &previous);
    if (!typed) {
        *error = QStringLiteral("no text box at %1 %2 on the current page: %3")
                     .arg(point.x())
                     .arg(point.y())
                     .arg(signature);
        return false;
    }
    *output = QStringLiteral("TypeText -> 1");
    return true;
}

}  // namespace

bool RunLine(const ScriptLine& line, Dispatch& control, QString* output, QString* error) {
    output->clear();
    DispId id = 0;
    const InterfaceDesc* interface = control.GetTypeInfo();
    const MemberDesc* member = nullptr;
    if (Succeeded(control.GetIDsOfNames(line.name, &id)) && interface != nullptr)
        member = interface->Find(id);
    if (member == nullptr) {
        *error = QStringLiteral("unknown name %1 (qbkscript --help lists them)").arg(line.name);
        return false;
    }
    const bool property = member->kind == MemberKind::Property;
    DispatchKind kind = kDispatchMethod;
    if (line.form == ScriptLine::Form::Assign) {
        if (!property) {
            *error = QStringLiteral("%1 is a method, not a property: call it as %2")
                         .arg(Name(*member), Signature(*member));
            return false;
        }
        kind = kDispatchPropertyPut;
    } else if (property) {
        if (line.form == ScriptLine::Form::Call) {
            *error = QStringLiteral("%1 is a property: read it as %1, set it as %1 = value")
                         .arg(Name(*member));
            return false;
        }
        kind = kDispatchPropertyGet;
    }
    Variant result;
    std::uint32_t argError = 0;
    const HResult invoked = control.Invoke(id, kind, line.args, &result, &argError);
    if (!Succeeded(invoked)) {
        *error = InvokeError(*member, line, invoked, argError);
        return false;
    }
    if (kind == kDispatchPropertyGet)
        *output = Name(*member) + QStringLiteral(" = ") + result.Display();
    else if (kind == kDispatchMethod)
        *output = Name(*member) + QStringLiteral(" -> ") + result.Display();
    if (const char* meaning = FailureMeaning(*member, result)) {
        *error = QStringLiteral("%1 answered %2 (%3)")
                     .arg(Name(*member), result.Display(), QString::fromLatin1(meaning));
        return false;
    }
    return true;
}

int RunScript(QTextStream& in, const QString& source, const Variables& variables, Dispatch& control,
              QTextStream& out, QTextStream& err, bool keepGoing, QWidget* controlWidget) {
    int number = 0;
    int failed = 0;
    QString text;
    while (in.readLineInto(&text)) {
        ++number;
        QString error;
        const auto line = ParseLine(text, variables, &error);
        QString output;
        if (!line) {
            if (error.isEmpty()) continue;  // a blank or comment line
        } else {
            const bool ran = line->name == QLatin1String(kTypeTextCommand)
                                 ? TypeText(*line, control, controlWidget, &output, &error)
                                 : RunLine(*line, control, &output, &error);
            if (!output.isEmpty()) out << output << Qt::endl;
            // As in a GUI host, each call ends with the events it caused (repaints, timers).
            if (!output.isEmpty() || ran) QCoreApplication::processEvents();
            if (ran) continue;
        }
        err << source << u':' << number << QStringLiteral(": ") << error << Qt::endl;
        // A call that ran and answered a failure may be passed over; a line that could not
        // run at all always stops the script.
        if (!keepGoing || output.isEmpty()) return 1;
        ++failed;
    }
    return failed > 0 ? 1 : 0;
}

QString InterfaceTable(const InterfaceDesc& interface) {
    QString table;
    QTextStream out(&table);
    out << interface.name << QStringLiteral(" ") << GuidText(interface.iid) << u'\n';
    out << QStringLiteral("\nProperties (read: Name   set: Name = value)\n");
    for (const MemberDesc& member : interface.members)
        if (member.kind == MemberKind::Property)
            out << QStringLiteral("  %1  %2  %3\n")
                       .arg(member.id, 2)
                       .arg(Signature(member), -24)
                       .arg(QString::fromLatin1(member.meaning));
    out << QStringLiteral("\nMethods (Name arg ...; each answers a long)\n");
    for (const MemberDesc& member : interface.members)
        if (member.kind == MemberKind::Method)
            out << QStringLiteral("  %1  %2\n        -> %3\n")
                       .arg(member.id, 2)
                       .arg(Signature(member), QString::fromLatin1(member.meaning));
    return table;
}

}  // namespace qbkscript
