#include "platform/resources/DialogTemplate.h"

#include "platform/types/Text.h"
#include "platform/window/Styles.h"

namespace {

// The first DWORD of an extended template: version 1 and signature 0xFFFF.
constexpr DWORD kExtendedSignature = 0xFFFF0001;
constexpr WORD kOrdinalMark = 0xFFFF;
// An item holds at least its header, a class, a title and the creation data's size.
constexpr DWORD kSmallestItem = 18 + 2 + 2 + 2;

// Reads little-endian values in order. A read past the end, or a text that breaks a limit,
// fails the reader for good; values read after that are zero.
class Reader {
public:
    Reader(const BYTE* data, DWORD size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    DWORD Remaining() const { return m_size - m_offset; }

    WORD Word() {
        if (!Has(2)) {
            return 0;
        }
        WORD value = static_cast<WORD>(m_data[m_offset] | (m_data[m_offset + 1] << 8));
        m_offset += 2;
        return value;
    }
    DWORD Dword() {
        DWORD low = Word();
        return low | (DWORD{Word()} << 16);
    }
    SHORT Short() { return static_cast<SHORT>(Word()); }

    // A zero-terminated UTF-16 text.
    std::string Text() {
        std::u16string text;
        for (WORD unit = Word(); m_ok && unit != 0; unit = Word()) {
            if (text.size() == DIALOG_TEXT_MAX) {
                m_ok = false;
                return {};
            }
            text += static_cast<char16_t>(unit);
        }
        return AnsiFromWide(text);
    }

    DialogName Name() {
        if (Peek() == kOrdinalMark) {
            Word();
            return DialogName{Word(), {}};
        }
        return DialogName{std::nullopt, Text()};
    }

    std::vector<BYTE> Bytes(DWORD count) {
        if (!Has(count)) {
            return {};
        }
        std::vector<BYTE> bytes(m_data + m_offset, m_data + m_offset + count);
        m_offset += count;
        return bytes;
    }

    // Items start on a DWORD boundary of the template.
    void AlignDword() {
        DWORD padding = (4 - m_offset % 4) % 4;
        if (Has(padding)) {
            m_offset += padding;
        }
    }

    void Fail() { m_ok = false; }

private:
    bool Has(DWORD count) {
        if (m_ok && Remaining() < count) {
            m_ok = false;
        }
        return m_ok;
    }
    WORD Peek() {
        if (!Has(2)) {
            return 0;
        }
        return static_cast<WORD>(m_data[m_offset] | (m_data[m_offset + 1] << 8));
    }

    const BYTE* m_data;
    DWORD m_size;
    DWORD m_offset = 0;
    bool m_ok = true;
};

DialogItemTemplate ReadItem(Reader& in) {
    in.AlignDword();
    DialogItemTemplate item;
    item.style = in.Dword();
    item.exStyle = in.Dword();
    item.x = in.Short();
    item.y = in.Short();
    item.cx = in.Short();
    item.cy = in.Short();
    item.id = in.Word();
    item.windowClass = in.Name();
    item.title = in.Name();
    // A non-zero size counts the size word itself.
    WORD creationSize = in.Word();
    if (creationSize == 1) {
        in.Fail();
    } else if (creationSize > 1) {
        item.creationData = in.Bytes(creationSize - 2u);
    }
    return item;
}

} // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const void* data, DWORD size) {
    if (data == nullptr) {
        return std::nullopt;
    }
    Reader in(static_cast<const BYTE*>(data), size);
    DialogTemplate dialog;
    dialog.style = in.Dword();
    if (dialog.style == kExtendedSignature) {
        return std::nullopt;
    }
    dialog.exStyle = in.Dword();
    WORD count = in.Word();
    dialog.x = in.Short();
    dialog.y = in.Short();
    dialog.cx = in.Short();
    dialog.cy = in.Short();
    dialog.menu = in.Name();
    dialog.windowClass = in.Name();
    dialog.caption = in.Text();
    if ((dialog.style & DS_SETFONT) != 0) {
        dialog.pointSize = in.Word();
        dialog.faceName = in.Text();
    }
    if (!in.Ok() || count > in.Remaining() / kSmallestItem) {
        return std::nullopt;
    }
    dialog.items.reserve(count);
    for (WORD i = 0; i < count && in.Ok(); ++i) {
        dialog.items.push_back(ReadItem(in));
    }
    if (!in.Ok()) {
        return std::nullopt;
    }
    return dialog;
}
