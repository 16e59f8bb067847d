// Small uncompressed SWF movies with ActionScript 2 bytecode, written by the tests that play them:
// a white stage, one DoAction per frame (or none) and a ShowFrame for each frame.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

namespace as2 {

// One frame's actions, appended in order. Values are pushed in the order the calls are made.
class Script {
public:
    Script& Push(const QString& text) {
        QByteArray item(1, '\0');
        item += text.toUtf8();
        item += '\0';
        return Action(0x96, item);
    }
    Script& Push(std::int32_t number) {
        QByteArray item(1, '\x07');
        for (int i = 0; i < 4; ++i) item += char((std::uint32_t(number) >> (8 * i)) & 0xFF);
        return Action(0x96, item);
    }
    Script& GetVariable(const QString& name) { return Push(name).Op(0x1C); }
    // name = the value the previous calls left on the stack.
    Script& SetVariable(const QString& name, const Script& value) {
        Push(name);
        bytes_ += value.bytes_;
        return Op(0x1D);
    }
    Script& GetMember(const QString& name) { return Push(name).Op(0x4E); }
    Script& StringAdd() { return Op(0x21); }
    Script& Pop() { return Op(0x17); }
    Script& Stop() { return Op(0x07); }
    Script& Play() { return Op(0x06); }
    Script& GotoFrame(int zeroBasedFrame) {
        return Action(0x81, QByteArray(1, char(zeroBasedFrame & 0xFF)) + char(zeroBasedFrame >> 8));
    }
    // ActionGetURL with fixed strings.
    Script& GetUrl(const QString& url, const QString& target) {
        QByteArray body = url.toUtf8() + '\0' + target.toUtf8() + '\0';
        return Action(0x83, body);
    }
    // ActionGetURL2 with url and target on the stack (url pushed first). flags: 0x80 load
    // variables, 0x40 the target is a clip, low bits the method (1 GET, 2 POST).
    Script& GetUrl2(int flags) { return Action(0x9A, QByteArray(1, char(flags))); }
    // fscommand(command, <value on the stack>).
    Script& FsCommandOfStack(const QString& command, const Script& argument) {
        Push(QStringLiteral("FSCommand:") + command);
        bytes_ += argument.bytes_;
        return GetUrl2(0);
    }
    // Calls method on the object left by objectCode with the given arguments (each a script
    // leaving one value), dropping the result.
    Script& CallMethod(const Script& object, const QString& method, const std::vector<Script>& args,
                       bool keepResult = false) {
        for (auto it = args.rbegin(); it != args.rend(); ++it) bytes_ += it->bytes_;
        Push(std::int32_t(args.size()));
        bytes_ += object.bytes_;
        Push(method);
        Op(0x52);
        return keepResult ? *this : Pop();
    }
    // new Name(args...) left on the stack.
    Script& New(const QString& name, const std::vector<Script>& args = {}) {
        for (auto it = args.rbegin(); it != args.rend(); ++it) bytes_ += it->bytes_;
        Push(std::int32_t(args.size()));
        Push(name);
        return Op(0x40);
    }
    // An endless loop: a jump onto itself.
    Script& LoopForever() { return Action(0x99, QByteArray("\xFB\xFF", 2)); }

    const QByteArray& Bytes() const { return bytes_; }

private:
    Script& Op(std::uint8_t code) {
        bytes_ += char(code);
        return *this;
    }
    Script& Action(std::uint8_t code, const QByteArray& body) {
        bytes_ += char(code);
        bytes_ += char(body.size() & 0xFF);
        bytes_ += char(body.size() >> 8);
        bytes_ += body;
        return *this;
    }
    QByteArray bytes_;
};

inline Script Text(const QString& text) { return Script().Push(text); }
inline Script Var(const QString& name) { return Script().GetVariable(name); }

// A movie of frameCount frames at frameRate on a widthPx × heightPx stage (twips may be given
// for absurd stages); scripts[frame] runs on that frame (0-based).
inline QByteArray Movie(const std::map<int, Script>& scripts, int frameCount, double frameRate = 12,
                        std::int64_t widthPx = 100, std::int64_t heightPx = 100) {
    QByteArray out;
    auto tag = [&out](int code, const QByteArray& body) {
        if (body.size() < 0x3F) {
            const int head = (code << 6) | int(body.size());
            out += char(head & 0xFF);
            out += char(head >> 8);
        } else {
            const int head = (code << 6) | 0x3F;
            out += char(head & 0xFF);
            out += char(head >> 8);
            for (int i = 0; i < 4; ++i) out += char((body.size() >> (8 * i)) & 0xFF);
        }
        out += body;
    };
    // The stage rectangle: 31-bit signed fields hold any stage of up to about 53 million pixels.
    const std::int64_t values[4] = {0, widthPx * 20, 0, heightPx * 20};
    const int bits = 31;
    QByteArray rect;
    std::uint64_t acc = 0;
    int count = 0;
    auto put = [&](std::uint64_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            acc = (acc << 1) | ((value >> i) & 1u);
            if (++count == 8) {
                rect += char(acc);
                acc = 0;
                count = 0;
            }
        }
    };
    put(bits, 5);
    for (std::int64_t v : values) put(std::uint64_t(v) & ((1u << bits) - 1), bits);
    if (count) rect += char(acc << (8 - count));
    const int rate = int(frameRate * 256);
    out += rect;
    out += char(rate & 0xFF);
    out += char(rate >> 8);
    out += char(frameCount & 0xFF);
    out += char(frameCount >> 8);
    tag(69, QByteArray(4, '\0'));           // FileAttributes: no network access asked for
    tag(9, QByteArray("\xFF\xFF\xFF", 3));  // white background
    for (int frame = 0; frame < frameCount; ++frame) {
        if (auto it = scripts.find(frame); it != scripts.end()) tag(12, it->second.Bytes() + '\0');
        tag(1, {});
    }
    tag(0, {});
    QByteArray movie("FWS\x0A", 4);
    const std::uint32_t length = 8 + out.size();
    for (int i = 0; i < 4; ++i) movie += char((length >> (8 * i)) & 0xFF);
    return movie + out;
}

}  // namespace as2
