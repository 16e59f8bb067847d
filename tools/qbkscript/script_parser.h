// One line of a qbkscript script: "Name arg ...", "Name = value" or "Name", with integers,
// strings in double quotes (\" \\ \$ escapes, ${Variable} expanded) and # comments.
#pragma once

#include <QMap>
#include <QString>
#include <optional>
#include <vector>

#include "platform/qt/automation.h"

namespace qbkscript {

struct ScriptLine {
    enum class Form {
        Bare,    // Name
        Call,    // Name arg ...
        Assign,  // Name = value
    };
    QString name;
    Form form = Form::Bare;
    std::vector<platform::automation::Variant> args;  // the value of an assignment is args[0]
};

// Names and values ${Name} stands for.
using Variables = QMap<QString, QString>;

// Parses one line. Nothing for blank and comment lines. On a syntax error *error says what is
// wrong and nothing is answered. Integers are long values: decimal in the long range, or hex
// 0x0 to 0xFFFFFFFF (colour values; above 0x7FFFFFFF they wrap to negative longs).
std::optional<ScriptLine> ParseLine(const QString& line, const Variables& variables,
                                    QString* error);

}  // namespace qbkscript
