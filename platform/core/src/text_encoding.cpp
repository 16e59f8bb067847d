#include "platform/text_encoding.h"

#include <algorithm>
#include <vector>

#include "platform/chinese_convert.h"
#include "platform/language.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Detection looks at the start of a text; a novel does not need to be read whole to be known.
constexpr std::size_t kDetectionSample = 256 * 1024;

// The most frequent characters of Chinese prose, in simplified form; their traditional forms are
// added when the table is built.
constexpr char16_t kFrequent[] =
    u"的一是不了人我在有他这为之大来以个中上们到说国和地也子时道出而要于就下得可你年生自会那后"
    u"能对着事其里所去行过家十用发天如然作方成者多日都三小军二无同么经法当起与好看学进种将还分"
    u"此心前面又定见只主没公从知使全已把开样长民本因文些明问力理尔点但实正现很新关两车外常高由"
    u"走物动表真位提务间内题机体先百门带重解直山通光最头回合几水气手意情场教信白目被安色四放达"
    u"报清政才西结线反相却听老加给路东世界部期何王员立美平第马数件利产叫制受话父亲风接更名度北"
    u"海交太原快品身至神资金声科住入次认处业满热命往呀近深战张流五程非元九八六七变确拿且格转万"
    u"持指号月母死求总论孩思条打火书难少任讲量区今口代电女改并觉连早计设完统系展即感观林爱红字"
    u"读图吃喝睡梦哭笑说走跑飞春夏秋冬雨雪云花草树木鸟鱼狗猫桌椅门窗房屋城市村街楼船飞机钱"
    u"朋友哥姐弟妹爸妈儿童男先生师学校病医院饭菜茶酒米面衣服鞋帽眼睛耳朵嘴脸头发脚心里外边"
    u"东南西北左右远近早晚今明昨年月星期半刻钟点分秒总共每各别另其他它她们自己谁哪怎样么呢吗"
    u"吧啊哦哈嗯呵给让叫请问答告诉知道希望想要需应该必须可能会能够已经正在将要曾经刚才马上"
    u"忽然突然终于果然虽然但是因为所以如果只要只有除非而且或者还是不过然后于是接着最后开始结束"
    u"故事章节回卷部篇集序言诗歌词句意思情况问题办法时候地方东西事情样子声音颜色味道感觉"
    u"黑白红黄蓝绿青紫金银铁石土火山河湖海江天地日月风雷电光影夜晨";

// A 64 Ki-bit table of UTF-16 units.
class UnitSet {
public:
    UnitSet() : bits_(65536, false) {}
    void Add(char16_t unit) { bits_[unit] = true; }
    bool Has(char16_t unit) const { return bits_[unit]; }

private:
    std::vector<bool> bits_;
};

// Every two-byte code of a rectangle of lead and trail bytes, decoded into set.
void AddCodes(UnitSet& set, const char* charset, unsigned leadFirst, unsigned leadLast,
              unsigned trailFirst, unsigned trailLast, unsigned lastCode) {
    std::string bytes;
    for (unsigned lead = leadFirst; lead <= leadLast; ++lead)
        for (unsigned trail = trailFirst; trail <= trailLast; ++trail) {
            if ((lead << 8 | trail) > lastCode) break;
            if (trail > 0x7E && trail < 0xA1) continue;  // no Big5 trail byte there
            bytes.push_back(static_cast<char>(lead));
            bytes.push_back(static_cast<char>(trail));
        }
    if (const auto decoded = DecodeLenient(bytes, charset, charset))
        for (char16_t unit : decoded->text)
            if (unit != kReplacement) set.Add(unit);
}

// Characters ordinary prose is made of: the frequent ones, and those of the first (most used)
// level of GB2312 and of Big5.
struct CharacterTables {
    UnitSet frequent;
    UnitSet firstLevel;
    CharacterTables() {
        const std::u16string simplified(kFrequent);
        for (char16_t unit : simplified + ToTraditionalChinese(simplified)) frequent.Add(unit);
        AddCodes(firstLevel, "GB18030", 0xB0, 0xD7, 0xA1, 0xFE, 0xD7F9);
        AddCodes(firstLevel, "CP950", 0xA4, 0xC6, 0x40, 0xFE, 0xC67E);
    }
};

const CharacterTables& Tables() {
    static const CharacterTables tables;
    return tables;
}

bool IsIdeograph(char16_t unit) {
    return (unit >= 0x4E00 && unit <= 0x9FFF) || (unit >= 0x3400 && unit <= 0x4DBF) ||
           (unit >= 0xF900 && unit <= 0xFAFF);
}

// Chinese punctuation and full-width forms, written alike in both Chinese encodings' texts.
bool IsChinesePunctuation(char16_t unit) {
    return (unit >= 0x3000 && unit <= 0x3003) || (unit >= 0x3008 && unit <= 0x3011) ||
           (unit >= 0xFF01 && unit <= 0xFF5E) || unit == 0x2014 || unit == 0x2026 ||
           (unit >= 0x2018 && unit <= 0x201D);
}

// How much a reading looks like Chinese prose: frequent characters and punctuation count for,
// rare characters for little, anything else (kana, bopomofo, private-use codes, symbols,
// undecodable bytes) against.
long ChineseScore(const DecodedText& reading) {
    const CharacterTables& tables = Tables();
    long score = -6 * static_cast<long>(reading.badSequences);
    for (char16_t unit : reading.text) {
        if (unit < 0x80 || unit == kReplacement) continue;
        if (tables.frequent.Has(unit)) score += 4;
        else if (IsChinesePunctuation(unit)) score += 2;
        else if (tables.firstLevel.Has(unit)) score += 1;
        else if (!IsIdeograph(unit)) score -= 2;
    }
    return score;
}

// The sample cut where a line ends, so no character is split.
std::string_view Sample(std::string_view bytes) {
    if (bytes.size() <= kDetectionSample) return bytes;
    const std::size_t newline = bytes.rfind('\n', kDetectionSample);
    return bytes.substr(0, newline == std::string_view::npos || newline == 0 ? kDetectionSample
                                                                            : newline + 1);
}

}  // namespace

const char* TextEncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8: return "UTF-8";
        case TextEncoding::Gb18030: return "GB18030";
        case TextEncoding::Big5: return "Big5";
        case TextEncoding::Western: return "windows-1252";
    }
    return "";
}

const char* TextEncodingCharset(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8: return "UTF-8";
        case TextEncoding::Gb18030: return "GB18030";
        case TextEncoding::Big5: return "CP950";
        case TextEncoding::Western: return "CP1252";
    }
    return "";
}

TextEncoding DetectLegacyEncoding(std::string_view bytes, std::uint16_t languageId) {
    const std::string_view sample = Sample(bytes);
    TextEncoding order[] = {TextEncoding::Gb18030, TextEncoding::Big5};
    if (languageId == kLangTraditionalChinese) std::swap(order[0], order[1]);
    TextEncoding best = TextEncoding::Western;
    long bestScore = 0;
    for (TextEncoding candidate : order) {
        const auto reading = DecodeLenient(sample, TextEncodingCharset(candidate), "");
        if (!reading) continue;
        const long score = ChineseScore(*reading);
        if (score > bestScore) best = candidate, bestScore = score;
    }
    return best;
}

DecodedText DecodeUnmarkedText(std::string_view bytes, std::uint16_t languageId) {
    // Valid UTF-8 is known and decoded in one pass; any other text stops that pass at its
    // first ill-formed byte, which for a legacy text comes early.
    if (auto text = Utf8ToUtf16IfValid(bytes)) return DecodedText{std::move(*text), "UTF-8"};
    // A UTF-8 text with a few damaged bytes stays UTF-8: the damage is reported, not hidden
    // under a wrong reading of every other character.
    if (const auto utf8 = DecodeLenient(Sample(bytes), "UTF-8", "UTF-8")) {
        const auto wide = static_cast<std::size_t>(std::count_if(
            utf8->text.begin(), utf8->text.end(), [](char16_t unit) { return unit >= 0x80 && unit != kReplacement; }));
        if (wide >= 20 * utf8->badSequences)
            return DecodeLenient(bytes, "UTF-8", "UTF-8").value_or(DecodedText{});
    }
    const TextEncoding encoding = DetectLegacyEncoding(bytes, languageId);
    return DecodeLenient(bytes, TextEncodingCharset(encoding), TextEncodingName(encoding))
        .value_or(DecodedText{});
}

}  // namespace platform
