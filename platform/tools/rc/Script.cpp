/*
 * Parses the token list in a single forward pass, choosing each step from the next token, and
 * returns the encoded resources. Statement picks a handler by keyword; the handler builds a dialog
 * template or loads a picture through Files, has it encoded and stores it with Add. Strings take
 * another path: they gather in blocks across all string tables and are encoded once the tokens run
 * out. The first error throws a ScriptError, so the caller never receives a partial result.
 */
#include "platform/tools/rc/Script.h"

#include "platform/resources/DialogTemplate.h"
#include "platform/resources/Resources.h"
#include "platform/tools/rc/Encode.h"
#include "platform/tools/rc/Symbols.h"
#include "platform/window/Styles.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>

namespace rc {

namespace {

// Used only when a dialog has no STYLE statement, which replaces it entirely.
constexpr DWORD kDialogDefaultStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD kControlStyle = WS_CHILD | WS_VISIBLE;
// The encoded template stores its control count in 16 bits.
constexpr size_t kMaxControls = 0xFFFF;

// The RT_ constants are small integers carried in a pointer type, so the pointer's value is the
// type number and must not be dereferenced.
WORD TypeOf(LPCSTR type) {
    return static_cast<WORD>(reinterpret_cast<UINT_PTR>(type));
}

// The control statements with a fixed class, and the styles each has when the script gives
// none; a style the script gives is added to these.
struct ControlKind {
    std::string_view keyword;
    WORD atom;
    DWORD style;
    // When false, the statement goes straight from its keyword to the control's id.
    bool hasText;
};
constexpr ControlKind kControlKinds[] = {
    {"PUSHBUTTON", DIALOG_ATOM_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", DIALOG_ATOM_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", DIALOG_ATOM_BUTTON, BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", DIALOG_ATOM_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", DIALOG_ATOM_BUTTON, BS_RADIOBUTTON | WS_TABSTOP, true},
    {"AUTORADIOBUTTON", DIALOG_ATOM_BUTTON, BS_AUTORADIOBUTTON | WS_TABSTOP, true},
    {"GROUPBOX", DIALOG_ATOM_BUTTON, BS_GROUPBOX, true},
    {"LTEXT", DIALOG_ATOM_STATIC, SS_LEFT | WS_GROUP, true},
    {"CTEXT", DIALOG_ATOM_STATIC, SS_CENTER | WS_GROUP, true},
    {"RTEXT", DIALOG_ATOM_STATIC, SS_RIGHT | WS_GROUP, true},
    {"EDITTEXT", DIALOG_ATOM_EDIT, ES_LEFT | WS_BORDER | WS_TABSTOP, false},
};

// The classes that CONTROL names in text but that templates carry as atoms; their names are
// matched without regard to case, as window classes are.
std::optional<WORD> ClassAtom(std::string_view name) {
    // These names must stay in lower case, because only the script's spelling is lowered before
    // comparing.
    constexpr std::pair<std::string_view, WORD> kAtoms[] = {
        {"button", DIALOG_ATOM_BUTTON}, {"edit", DIALOG_ATOM_EDIT}, {"static", DIALOG_ATOM_STATIC}};
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (auto [known, atom] : kAtoms) {
        // Passing both ends compares the lengths too, so neither "but" nor "buttons" matches
        // "button".
        if (std::equal(known.begin(), known.end(), name.begin(), name.end(),
                       [&](char a, char b) { return a == lower(b); })) {
            return atom;
        }
    }
    return std::nullopt;
}

// Keeps references to the tokens and files, which must outlive it. Run moves the results out, so a
// parser is good for one run.
class Parser {
public:
    Parser(const std::vector<Token>& tokens, Files& files) : m_tokens(tokens), m_files(files) {}

    std::vector<CompiledResource> Run() {
        while (m_next < m_tokens.size()) {
            Statement();
        }
        // Runs after all statements because tables anywhere in the script can fill the same block.
        // The map gives the blocks in ascending order with unique numbers, so Add's duplicate
        // check is not needed.
        for (auto& [block, strings] : m_stringBlocks) {
            m_resources.push_back({TypeOf(RT_STRING), block, StringBlock(strings)});
        }
        return std::move(m_resources);
    }

private:
    // Tokens.

    const Token& Peek() const {
        // There is no token to blame here, so the error points at the last one. An empty script
        // does not get this far, as Run's loop never starts.
        if (m_next >= m_tokens.size()) {
            Fail(m_tokens.back().where, "unexpected end of the script");
        }
        return m_tokens[m_next];
    }
    const Token& Take() {
        const Token& token = Peek();
        ++m_next;
        return token;
    }
    // Answers false at the end of the script instead of failing, so optional parts can be probed
    // there. Comparing the kind keeps a quoted "END" from closing a block.
    bool NextIs(TokenKind kind, std::string_view text) const {
        return m_next < m_tokens.size() && m_tokens[m_next].kind == kind &&
               m_tokens[m_next].text == text;
    }
    bool NextIsKeyword(std::string_view keyword) const { return NextIs(TokenKind::Name, keyword); }
    bool NextIsPunctuation(char c) const {
        return NextIs(TokenKind::Punctuation, std::string_view(&c, 1));
    }
    [[noreturn]] void Unexpected(const std::string& wanted) const {
        // At the end of the script, Peek throws its own error first, so there is always a token to
        // quote below.
        const Token& token = Peek();
        Fail(token.where, "expected " + wanted + ", found '" + token.text + "'");
    }
    void ExpectPunctuation(char c) {
        if (!NextIsPunctuation(c)) {
            Unexpected(std::string("'") + c + "'");
        }
        Take();
    }
    std::string ExpectString(const std::string& what) {
        if (Peek().kind != TokenKind::String) {
            Unexpected(what);
        }
        return Take().text;
    }
    void Begin() {
        if (!NextIsKeyword("BEGIN") && !NextIsPunctuation('{')) {
            Unexpected("BEGIN");
        }
        Take();
    }
    // Also false when the tokens have run out; the loops that call this then fail in Peek, so an
    // unclosed block cannot loop forever. The two spellings may be mixed, as in BEGIN closed by
    // '}'.
    bool TakeEnd() {
        if (NextIsKeyword("END") || NextIsPunctuation('}')) {
            Take();
            return true;
        }
        return false;
    }

    // Expressions.

    std::int64_t Unary() {
        const Token& token = Take();
        if (token.kind == TokenKind::Number) {
            return token.number;
        }
        if (token.kind == TokenKind::Punctuation && token.text == "-") {
            // The minus covers a single operand: -1 | 4 is (-1) | 4, which stays -1, while -(1 |
            // 4) is -5.
            return -Unary();
        }
        if (token.kind == TokenKind::Punctuation && token.text == "(") {
            std::int64_t value = Value();
            ExpectPunctuation(')');
            return value;
        }
        if (token.kind == TokenKind::Name) {
            if (std::optional<std::int64_t> value = PredefinedSymbol(token.text)) {
                return *value;
            }
            Fail(token.where, "'" + token.text + "' is not defined");
        }
        Fail(token.where, "expected a number, found '" + token.text + "'");
    }
    // '|' is the only binary operator. Parentheses come back here through Unary, which allows
    // nesting.
    std::int64_t Value() {
        std::int64_t value = Unary();
        while (NextIsPunctuation('|')) {
            Take();
            value |= Unary();
        }
        return value;
    }
    static std::int64_t InRange(std::int64_t value, std::int64_t low, std::int64_t high,
                                const std::string& what, const Location& where) {
        // Both bounds are allowed values. The check is done in 64 bits, before callers narrow the
        // result, so a value too large is reported and not cut down.
        if (value < low || value > high) {
            Fail(where, what + " " + std::to_string(value) + " is out of range");
        }
        return value;
    }
    std::int64_t Ranged(std::int64_t low, std::int64_t high, const std::string& what) {
        // Copied before Value consumes the tokens, so the error points to where the expression
        // starts.
        Location where = Peek().where;
        return InRange(Value(), low, high, what, where);
    }
    // Ids are 16-bit; -1, the id of controls that need none, is kept as 0xFFFF.
    WORD Id(const std::string& what) { return static_cast<WORD>(Ranged(-0x8000, 0xFFFF, what)); }
    WORD Ordinal(const std::string& what) { return static_cast<WORD>(Ranged(1, 0xFFFF, what)); }
    SHORT Coordinate() { return static_cast<SHORT>(Ranged(-0x8000, 0x7FFF, "coordinate")); }
    // One term of a style: the '|' between terms belongs to the style, not to the term.
    DWORD StyleBits() {
        Location where = Peek().where;
        // The range takes in both signed and unsigned spellings of 32 bits: -1 and 0xFFFFFFFF give
        // the same style.
        return static_cast<DWORD>(InRange(Unary(), -0x80000000LL, 0xFFFFFFFF, "style", where));
    }
    // style ::= ["NOT"] value { "|" ["NOT"] value }, applied to base in order.
    DWORD Style(DWORD base) {
        for (;;) {
            if (NextIsKeyword("NOT")) {
                Take();
                // NOT clears bits from what has been built so far, defaults included. From
                // WS_CHILD | WS_VISIBLE, "NOT WS_VISIBLE | WS_BORDER" leaves WS_CHILD | WS_BORDER;
                // a later term can set a cleared bit again.
                base &= ~StyleBits();
            } else {
                base |= StyleBits();
            }
            if (!NextIsPunctuation('|')) {
                return base;
            }
            Take();
        }
    }
    bool TakeComma() {
        if (NextIsPunctuation(',')) {
            Take();
            return true;
        }
        return false;
    }

    // Statements.

    void Statement() {
        // Has to be tested first, since a string table has no id in front while the other
        // statements start with one.
        if (NextIsKeyword("STRINGTABLE")) {
            Take();
            StringTable();
            return;
        }
        // The statement's start is kept for errors found later, such as a duplicate id or an
        // unusable picture.
        Location where = Peek().where;
        WORD name = Ordinal("resource id");
        const Token& keyword = Take();
        if (keyword.kind == TokenKind::Name && keyword.text == "BITMAP") {
            Bitmap(name, where);
        } else if (keyword.kind == TokenKind::Name && keyword.text == "ICON") {
            Icon(name, where);
        } else if (keyword.kind == TokenKind::Name && keyword.text == "DIALOG") {
            Dialog(name, where);
        } else {
            Fail(keyword.where, "unknown resource type '" + keyword.text + "'");
        }
    }

    void Add(LPCSTR type, WORD name, std::vector<BYTE> data, const Location& where,
             std::string_view typeName) {
        // An id has to be unique only within its type, so BITMAP 5 and DIALOG 5 can coexist.
        auto same = [&](const CompiledResource& r) {
            return r.type == TypeOf(type) && r.name == name;
        };
        if (std::any_of(m_resources.begin(), m_resources.end(), same)) {
            Fail(where, std::string(typeName) + " " + std::to_string(name) + " is already defined");
        }
        m_resources.push_back({TypeOf(type), name, std::move(data)});
    }

    void StringTable() {
        Begin();
        while (!TakeEnd()) {
            Location where = Peek().where;
            WORD id = static_cast<WORD>(Ranged(0, 0xFFFF, "string id"));
            // The comma between id and text is optional, so the result is ignored.
            TakeComma();
            std::string text = ExpectString("a string");
            // Blocks count from 1 and positions from 0: string 37 goes to block 37 / 16 + 1 = 3,
            // position 5. The highest id, 65535, lands in block 4096.
            auto& block = m_stringBlocks[static_cast<WORD>(id / 16 + 1)];
            // try_emplace leaves an existing string alone and reports it, which catches duplicates
            // across separate tables as well as within one.
            if (!block.try_emplace(static_cast<WORD>(id % 16), text).second) {
                Fail(where, "string " + std::to_string(id) + " is already defined");
            }
        }
    }

    // The contents of a file that the statement at where names.
    std::pair<std::string, std::string> NamedFile(const Location& where) {
        std::string name = ExpectString("a file name");
        std::string path = m_files.Find(name, where);
        // The first member is the name as the script spells it, for messages; the resolved path is
        // used only for reading.
        return {name, m_files.Read(path, where)};
    }

    void Bitmap(WORD name, const Location& where) {
        auto [file, content] = NamedFile(where);
        Add(RT_BITMAP, name, BitmapFromFile(file, content, where), where, "BITMAP");
    }

    void Icon(WORD name, const Location& where) {
        auto [file, content] = NamedFile(where);
        std::vector<IconImage> images = IconFromFile(file, content, where);
        std::vector<WORD> ids;
        for (IconImage& image : images) {
            // The counter is 16 bits wide and wraps from 65535 to 0. As ids start at 1, a 0 here
            // means they are used up.
            if (m_nextIconImage == 0) {
                Fail(where, "too many icon images");
            }
            // Has to come before Add, which advances the counter; the group must name the id under
            // which the image is stored.
            ids.push_back(m_nextIconImage);
            Add(RT_ICON, m_nextIconImage++, image.data, where, "icon image");
        }
        // The group goes last because it needs the ids of its images. It can share a number with
        // an image, since the two have different types.
        Add(RT_GROUP_ICON, name, IconGroup(images, ids), where, "ICON");
    }

    void Dialog(WORD name, const Location& where) {
        DialogTemplate dialog;
        dialog.style = kDialogDefaultStyle;
        Place(dialog);
        DialogOptions(dialog);
        Begin();
        while (!TakeEnd()) {
            // Tested before parsing the next control, so 65535 are accepted and the error points
            // at the first one too many.
            if (dialog.items.size() == kMaxControls) {
                Fail(Peek().where, "a dialog holds at most 65535 controls");
            }
            dialog.items.push_back(Control());
        }
        Add(RT_DIALOG, name, EncodeDialog(dialog), where, "DIALOG");
    }

    void DialogOptions(DialogTemplate& dialog) {
        bool font = false;
        // Options may come in any order and may repeat, the last one winning. The first token that
        // is no option ends the loop and is left for Begin.
        for (;;) {
            if (NextIsKeyword("STYLE")) {
                Take();
                dialog.style = Style(0);
            } else if (NextIsKeyword("EXSTYLE")) {
                Take();
                dialog.exStyle = Style(0);
            } else if (NextIsKeyword("CAPTION")) {
                Take();
                dialog.caption = ExpectString("the caption");
            } else if (NextIsKeyword("FONT")) {
                Take();
                dialog.pointSize = static_cast<WORD>(Ranged(1, 0xFFFF, "point size"));
                ExpectPunctuation(',');
                dialog.faceName = ExpectString("the font's face name");
                font = true;
            } else {
                break;
            }
        }
        // The font is read only when the style says so.
        if (font) {
            // Set after the loop so that a STYLE following FONT, which rebuilds the style from
            // zero, cannot lose the bit.
            dialog.style |= DS_SETFONT;
        } else {
            // A style that asks for a font without a FONT statement would make EncodeDialog write
            // an unset size and face name.
            dialog.style &= ~DS_SETFONT;
        }
    }

    // x, y, width, height of a dialog or a control.
    template <typename Placed>
    void Place(Placed& item) {
        item.x = Coordinate();
        ExpectPunctuation(',');
        item.y = Coordinate();
        ExpectPunctuation(',');
        item.cx = Coordinate();
        ExpectPunctuation(',');
        item.cy = Coordinate();
    }

    DialogItemTemplate Control() {
        const Token& keyword = Take();
        if (keyword.kind == TokenKind::Name && keyword.text == "CONTROL") {
            return GenericControl();
        }
        auto kind = std::find_if(std::begin(kControlKinds), std::end(kControlKinds),
                                 [&](const ControlKind& k) { return k.keyword == keyword.text; });
        // The search compares text only, so the kind is checked here to refuse a quoted "LTEXT".
        if (keyword.kind != TokenKind::Name || kind == std::end(kControlKinds)) {
            Fail(keyword.where, "unknown control '" + keyword.text + "'");
        }
        DialogItemTemplate item;
        item.windowClass.ordinal = kind->atom;
        if (kind->hasText) {
            item.title.text = ExpectString("the control's text");
            ExpectPunctuation(',');
        }
        item.id = Id("control id");
        ExpectPunctuation(',');
        Place(item);
        // The script's style starts from these defaults, so "NOT WS_TABSTOP" on a PUSHBUTTON
        // removes just that bit.
        item.style = kControlStyle | kind->style;
        if (TakeComma()) {
            item.style = Style(item.style);
            // An extended style can follow only a style; there is no way to skip the first and
            // give the second.
            if (TakeComma()) {
                item.exStyle = Style(0);
            }
        }
        return item;
    }

    // CONTROL text, id, class, style, x, y, width, height [, exstyle]
    DialogItemTemplate GenericControl() {
        DialogItemTemplate item;
        // A quoted title is text, while a number makes the title the ordinal of a resource.
        if (Peek().kind == TokenKind::String) {
            item.title.text = Take().text;
        } else {
            item.title.ordinal = Ordinal("resource id");
        }
        ExpectPunctuation(',');
        item.id = Id("control id");
        ExpectPunctuation(',');
        std::string windowClass = ExpectString("the class name");
        if (std::optional<WORD> atom = ClassAtom(windowClass)) {
            item.windowClass.ordinal = atom;
        } else {
            item.windowClass.text = windowClass;
        }
        ExpectPunctuation(',');
        // The style is required here and starts from child and visible alone: a "button" made this
        // way gets no WS_TABSTOP, unlike a PUSHBUTTON.
        item.style = Style(kControlStyle);
        ExpectPunctuation(',');
        Place(item);
        if (TakeComma()) {
            item.exStyle = Style(0);
        }
        return item;
    }

    const std::vector<Token>& m_tokens;
    Files& m_files;
    // Index of the next unread token; only Take moves it, and never backwards.
    size_t m_next = 0;
    // In script order, with an icon's images before its group and the string blocks at the end.
    std::vector<CompiledResource> m_resources;
    // Keyed by block number from 1, then by position from 0 to 15.
    std::map<WORD, std::map<WORD, std::string>> m_stringBlocks;
    // Shared by all icons in the script, so image ids do not restart with each ICON statement.
    WORD m_nextIconImage = 1;
};

} // namespace

std::vector<CompiledResource> CompileScript(const std::vector<Token>& tokens, Files& files) {
    return Parser(tokens, files).Run();
}

} // namespace rc
