// The checker: reads a program's lines, resolves every name and emits the instructions (see
// Program.h). Two passes: the first finds the procedures (with their parameters and the
// variables they set), so that a call may come before its `lerne`; the second checks and
// compiles every line.
#include "Program.h"

#include "ProgramHints.h"
#include "ProgramVerifier.h"
#include "ProgramWords.h"
#include "UCTurtleK.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace {

struct Token {
    enum Kind : std::uint8_t { Number, Name, Symbol, Quoted, End } kind = End;
    QString text;  // Quoted: the letters between the quotes
    long double number = 0;
    int column = 0;            // 1-based
    bool spaceBefore = false;  // white space (or the line's start) right before it
};

constexpr long double kPi = 3.14159265358979323846264338327950288L;

struct LineError {
    int column;
    QString message;
};

QString Values(int n)
{
    return n == 1 ? QStringLiteral("1 Wert") : QString::number(n) + QStringLiteral(" Werte");
}

bool NameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool NamePart(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

// The line without its comment and its line end; a `#` between quotes is a letter of the text.
QString Code(const QString& line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        else if (line[i] == u'#' && !quoted)
            return line.left(i);
    }
    return line;
}

// A long number as a message quotes it: its first digits and how many there are in all.
QString Shortened(const QString& digits)
{
    constexpr qsizetype kShown = 20;
    if (digits.size() <= kShown + 10)
        return digits;
    return digits.left(kShown) + QStringLiteral("… (%1 Ziffern)").arg(digits.size());
}

// The tokens of a line; a character no token starts with is an error at its column.
std::vector<Token> Tokenize(const QString& text, int firstColumn)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool space = true;
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            space = true;
            ++i;
            continue;
        }
        Token t;
        t.column = static_cast<int>(i) + firstColumn;
        t.spaceBefore = space;
        space = false;
        if (c.isDigit() && c.unicode() < 128) {
            qsizetype j = i;
            while (j < n && text[j].isDigit() && text[j].unicode() < 128)
                ++j;
            if (j + 1 < n && (text[j] == u'.' || text[j] == u',') && text[j + 1].isDigit() && text[j + 1].unicode() < 128) {
                ++j;
                while (j < n && text[j].isDigit() && text[j].unicode() < 128)
                    ++j;
            }
            std::string digits = text.mid(i, j - i).toStdString();
            for (char& d : digits)
                if (d == ',')
                    d = '.';
            t.kind = Token::Number;
            t.text = text.mid(i, j - i);
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), t.number);
            if (ec != std::errc() || end != digits.data() + digits.size())
                throw LineError{t.column, QStringLiteral("Die Zahl %1 ist zu groß.").arg(Quoted(Shortened(t.text)))};
            i = j;
        } else if (c == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            if (close < 0)
                throw LineError{t.column, QStringLiteral("Der Text ab hier endet nicht: es fehlt das zweite %1.")
                                              .arg(Quoted(QStringLiteral("\"")))};
            t.kind = Token::Quoted;
            t.text = text.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (NameStart(c)) {
            qsizetype j = i + 1;
            while (j < n && NamePart(text[j]))
                ++j;
            t.kind = Token::Name;
            t.text = text.mid(i, j - i);
            i = j;
        } else {
            static const QString kTwo[] = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
            t.kind = Token::Symbol;
            t.text = QString(c);
            for (const QString& two : kTwo)
                if (text.mid(i, 2) == two)
                    t.text = two;
            if (!QStringLiteral("+-*/^();=<>").contains(c))
                throw LineError{t.column, QStringLiteral("Unerwartetes Zeichen %1.").arg(Quoted(QString(c)))};
            i += t.text.size();
        }
        tokens.push_back(std::move(t));
    }
    Token end;
    end.column = static_cast<int>(n) + firstColumn;
    end.spaceBefore = true;
    tokens.push_back(end);
    return tokens;
}

// A scope: the main program or one procedure, with its slotNames by name key.
struct Scope {
    int procedure = 0;
    QHash<QString, int> slotByKey;
    std::vector<Instruction> code;
    int depth = 0;  // values on the stack at this point of the code
};

enum class BlockKind : std::uint8_t { Lerne, Wenn, Wiederhole, Solange, Fuer };

// Whether a line's first word opens a block that its `ende` closes.
bool OpensBlock(Word word)
{
    return word == Word::Wenn || word == Word::Wiederhole || word == Word::Solange || word == Word::Fuer ||
           word == Word::Lerne;
}

struct Block {
    BlockKind kind;
    int line;
    int column;
    int jumpFrom = -1;  // the conditional jump (or the repeat test) to patch at `sonst`/`ende`
    int loopStart = -1;
    int elseJump = -1;
    std::vector<int> endJumps{};  // the jumps to the block's end after each `sonst wenn` branch
    bool hasElse = false;
    bool ignored = false;  // a `lerne` in the wrong place: matched by its `ende`, compiles nothing
};

// What a compiled expression is before anything of it is emitted (as Lua's expression
// descriptor): a constant, a local, one operation on two of those, runde/ganz/abs of a local, or
// a value the emitted code has left on the stack. Its user emits it in the form it needs: a
// statement or condition takes a pending value into its own instruction, anything else pushes it
// (Discharge). Nothing emitted is rewritten afterwards.
struct Value {
    enum class Kind : std::uint8_t { Stack, Constant, Local, Fused, WholeOfLocal };
    Kind kind = Kind::Stack;
    Op shape = Op::LocalConst;  // Fused: LocalConst, ConstLocal or LocalLocal
    Op sub = Op::Add;           // Fused: the operation
    long double number = 0;     // Constant
    std::int32_t a = 0;         // Local, Fused, WholeOfLocal: the slot
    std::int32_t b = 0;         // Fused: the constant or second slot; WholeOfLocal: the Word

    bool Pending() const { return kind != Kind::Stack; }
    bool Operand() const { return kind == Kind::Constant || kind == Kind::Local; }
};

class Checker {
public:
    explicit Checker(const FigureCatalog* catalog)
    {
        if (catalog)
            for (const QString& name : catalog->Names())
                figures_.emplace_back(name);
    }

    CheckResult Check(const QString& source);
    // The window's background list, where the program will run in a window.
    void KnowBackgrounds(const QStringList& names)
    {
        backgroundsKnown_ = true;
        for (const QString& name : names)
            backgrounds_.emplace_back(name);
    }

private:
    struct Pending {
        QString name;
        int line;
        std::vector<QString> parameters;
        std::vector<QString> variables;
        bool returnsValue = false;
    };

    void FindProcedures(const QStringList& lines);
    void CheckLine(int lineNumber, const QString& line);
    void Statement(int lineNumber, std::vector<Token>& tokens, const QString& rawLine);
    void Close(const Token& at);
    void TurtleStatement(Word word, std::vector<Token>& tokens, const QString& rawLine);
    // The texts and values of `schreibe` and of a `Text` with values from pos_ to the line's end,
    // their values onto the stack: the index of the line in Program::lines.
    int OutputLine();
    // `Text "…" WERT …`: a rest that begins with a quote and reads whole as texts and values draws
    // them joined; any other rest is drawn as it stands, as a Text line always was.
    bool TextWithValues(const Token& word, const QString& rest);
    void ForLoop(const Token& head);
    // `sonst wenn`: the branch before ends, the next condition is tested.
    void ElseIf(const Token& head);
    // Checks a command's or call's count of arguments; they are compiled onto the stack, or kept
    // pending (`pending`) for the caller to emit.
    enum class Keep : std::uint8_t {
        Nothing,   // every value onto the stack
        Operands,  // a call's: constants, locals and one operation of them wait to be bound
        Anything,  // a command's only value waits, to go into its instruction
    };
    std::vector<Value> Arguments(std::size_t from, const QString& who, int minValues, int maxValues, const Token& at,
                                 Keep keep = Keep::Nothing);

    // Expressions. `arguments`: a `-` with space before and none after ends the expression.
    Value Expression(bool arguments);
    Value Or(bool arguments);
    Value And(bool arguments);
    Value NotLevel(bool arguments);
    Value Comparison(bool arguments);
    Value Sum(bool arguments);
    Value Product(bool arguments);
    Value Unary(bool arguments);
    Value Power(bool arguments);
    Value Primary();
    Value CallInExpression(const Token& name);
    Value Variable(const Token& name);
    bool StartsNewArgument(bool arguments) const;
    const Token& Peek(std::size_t ahead = 0) const { return (*tokens_)[std::min(pos_ + ahead, tokens_->size() - 1)]; }
    const Token& Next() { return (*tokens_)[std::min(pos_++, tokens_->size() - 1)]; }
    bool AtSymbol(const char16_t* symbol) const { return Peek().kind == Token::Symbol && Peek().text == QStringView(symbol); }
    bool AtWord(Word word) const { return Peek().kind == Token::Name && FindWord(Peek().text) == word; }
    void ExpectEnd();
    // The rest of the line as one value onto the stack; "Nach »after« fehlt `missing`." where
    // there is none.
    void RestAsValue(const QString& after, const QString& missing);
    // A block's condition and its JumpIfFalse (returned, to be patched at `sonst` or `ende`).
    int Condition();

    // Emitting values: onto the stack; a left operand before its right one is compiled (a
    // constant or local may wait, anything else goes onto the stack first); a binary operation.
    void Discharge(Value& v);
    void BeforeRightOperand(Value& left);
    Value Binary(Op op, Value x, Value y);
    // The arguments of a call bound into its frame, and the call.
    void EmitCall(int procedure, std::vector<Value>& arguments, bool wantsValue);
    int Emit(Op op, std::int32_t a = 0, std::int32_t b = 0);
    int Emit(Instruction in);  // its line is the line being read
    int Here() const { return static_cast<int>(scope_->code.size()); }
    void Patch(int at) { scope_->code[static_cast<std::size_t>(at)].a = Here(); }
    int Constant(long double value);
    int NewSlot(const QString& name);

    [[noreturn]] void Fail(const Token& at, const QString& message) { throw LineError{at.column, message}; }
    void Error(int line, int column, const QString& message);
    void Warn(int line, int column, const QString& message) { warnings_.push_back({line, column, message}); }
    // " – meinten Sie »…«?" for a misspelt name, or nothing (also after the first 100 asks).
    QString Suggest(const QString& name, bool commands);
    QString SuggestFrom(const QString& name, std::span<const NameCandidate> candidates);

    std::vector<NameCandidate> figures_;  // the figures Beispiel may draw, in the catalog's order
    std::vector<NameCandidate> backgrounds_;  // the window's background list, if backgroundsKnown_
    bool backgroundsKnown_ = false;
    Program program_;
    std::vector<Pending> pending_;
    QHash<QString, int> procedureByKey_;
    std::vector<Scope> scopes_;
    Scope* scope_ = nullptr;
    std::vector<Block> blocks_;
    int lineNumber_ = 0;
    int statementStart_ = 0;  // the first instruction of the statement being read
    bool lineStops_ = true;   // whether stepping stops at the line's first instruction
    const std::vector<Token>* tokens_ = nullptr;
    std::size_t pos_ = 0;
    int nesting_ = 0;
    // Lines of a procedure that cannot be defined (a `lerne` in a block, a name taken) are
    // skipped up to its `ende`: its body would only repeat errors about its parameters.
    int skipping_ = 0;
    struct Reported {
        int line;
        int column;
        QString message;
    };
    std::vector<Reported> errors_;
    std::vector<Reported> warnings_;  // never keep the program from running
    QString code_;  // the line being read, without its comment, for the hints
    int scopeHintsLeft_ = 100;  // each looks through every procedure's names
    // The names a misspelling may be meant as, with their keys, made at the first ask.
    int suggestionsLeft_ = 100;
    bool candidatesReady_ = false;
    std::vector<NameCandidate> procedureCandidates_;
    std::vector<NameCandidate> commandCandidates_;   // statements and keywords
    std::vector<NameCandidate> functionCandidates_;
};

void Checker::Error(int line, int column, const QString& message)
{
    errors_.push_back({line, column, message});
}

// The value an operation on constants has, computed as the interpreter computes it; nothing
// where it would fail at run time (which then reports it at its line).
std::optional<long double> Folded(Op op, std::int32_t a, std::int32_t b, const long double* args)
{
    const long double x = args[0];
    switch (op) {
    case Op::Neg:
        return -x;
    case Op::Add:
        return x + args[1];
    case Op::Sub:
        return x - args[1];
    case Op::Mul:
        return x * args[1];
    case Op::Div:
        if (args[1] == 0)
            return std::nullopt;
        return x / args[1];
    case Op::Pow:
        return std::pow(x, args[1]);
    case Op::Function:
        if (b != 1)
            return std::nullopt;
        switch (static_cast<Word>(a)) {
        case Word::Wurzel:
            return x >= 0 ? std::optional<long double>(std::sqrt(x)) : std::nullopt;
        case Word::Abs:
            return std::fabs(x);
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

// The instruction of a turtle statement that takes its values from the stack.
Op CommandOp(Word word)
{
    switch (word) {
    case Word::Move:
        return Op::Move;
    case Word::Turn:
        return Op::Turn;
    case Word::TurnTo:
        return Op::TurnTo;
    case Word::MoveTo:
        return Op::MoveTo;
    case Word::Towards:
        return Op::Towards;
    case Word::PenUp:
        return Op::PenUp;
    case Word::PenDown:
        return Op::PenDown;
    default:
        return Op::Home;
    }
}

int Checker::Emit(Op op, std::int32_t a, std::int32_t b)
{
    return Emit(Instruction{.op = op, .a = a, .b = b});
}

int Checker::Emit(Instruction in)
{
    in.line = lineNumber_;
    const StackEffect effect = EffectOf(in, program_);
    scope_->depth += effect.leaves - effect.takes;
    program_.maxStack = std::max(program_.maxStack, scope_->depth);
    scope_->code.push_back(in);
    return Here() - 1;
}

void Checker::Discharge(Value& v)
{
    switch (v.kind) {
    case Value::Kind::Stack:
        return;
    case Value::Kind::Constant:
        Emit(Op::PushConst, Constant(v.number));
        break;
    case Value::Kind::Local:
        Emit(Op::PushLocal, v.a);
        break;
    case Value::Kind::Fused:
        Emit(Instruction{.op = v.shape, .sub = v.sub, .a = v.a, .b = v.b});
        break;
    case Value::Kind::WholeOfLocal:
        Emit(Op::FunctionLocal, v.a, v.b);
        break;
    }
    v.kind = Value::Kind::Stack;
}

void Checker::BeforeRightOperand(Value& left)
{
    // A constant or local can still fold or fuse with the right operand; it reads the same after
    // the right operand's code ran (an expression sets no variable of its frame).
    if (!left.Operand())
        Discharge(left);
}

Value Checker::Binary(Op op, Value x, Value y)
{
    // Operations on constants are done here once: `l / wurzel(2)` divides by one constant.
    if (x.kind == Value::Kind::Constant && y.kind == Value::Kind::Constant) {
        const long double args[2] = {x.number, y.number};
        if (const std::optional<long double> value = Folded(op, 0, 0, args); value && !std::isnan(*value))
            return Value{.kind = Value::Kind::Constant, .number = *value};
    }
    // Two operands that need no stack make one instruction, emitted by whoever uses the value.
    if (x.Operand() && y.Operand() && !(x.kind == Value::Kind::Constant && y.kind == Value::Kind::Constant)) {
        if (x.kind == Value::Kind::Local && y.kind == Value::Kind::Constant)
            return Value{.kind = Value::Kind::Fused, .shape = Op::LocalConst, .sub = op, .a = x.a, .b = Constant(y.number)};
        if (x.kind == Value::Kind::Constant)
            return Value{.kind = Value::Kind::Fused, .shape = Op::ConstLocal, .sub = op, .a = y.a, .b = Constant(x.number)};
        return Value{.kind = Value::Kind::Fused, .shape = Op::LocalLocal, .sub = op, .a = x.a, .b = y.a};
    }
    // A waiting left operand with a right one whose code is emitted: one instruction takes both.
    if (x.Operand() && !(y.kind == Value::Kind::Constant)) {
        Discharge(y);
        if (x.kind == Value::Kind::Local)
            Emit(Instruction{.op = Op::LocalStack, .sub = op, .a = x.a});
        else
            Emit(Instruction{.op = Op::ConstStack, .sub = op, .a = Constant(x.number)});
        return Value{};
    }
    Discharge(x);
    Discharge(y);
    Emit(op);
    return Value{};
}

int Checker::Constant(long double value)
{
    program_.constants.push_back(value);
    return static_cast<int>(program_.constants.size()) - 1;
}

int Checker::NewSlot(const QString& name)
{
    Procedure& p = program_.procedures[static_cast<std::size_t>(scope_->procedure)];
    p.slotNames.push_back(name);
    const int slot = static_cast<int>(p.slotNames.size()) - 1;
    if (!name.isEmpty())
        scope_->slotByKey.insert(NameKey(name), slot);
    return slot;
}

QString Checker::Suggest(const QString& name, bool commands)
{
    // Only the first errors get a suggestion: each asks for one over every name of the program,
    // and a text of many faulty lines would otherwise take time by the square of its size.
    if (suggestionsLeft_ == 0)
        return QString();
    if (!candidatesReady_) {
        for (const Procedure& p : program_.procedures)
            if (&p != &program_.procedures.front())
                procedureCandidates_.emplace_back(p.name);
        for (const WordInfo& w : ProgramWords())
            (w.kind == WordKind::Function ? functionCandidates_ : commandCandidates_).emplace_back(QString::fromUtf16(w.spelling));
        candidatesReady_ = true;
    }
    std::vector<NameCandidate> candidates = procedureCandidates_;
    const std::vector<NameCandidate>& words = commands ? commandCandidates_ : functionCandidates_;
    candidates.insert(candidates.end(), words.begin(), words.end());
    if (!commands)
        for (const QString& slot : program_.procedures[static_cast<std::size_t>(scope_->procedure)].slotNames)
            if (!slot.isEmpty())
                candidates.emplace_back(slot);
    return SuggestFrom(name, candidates);
}

QString Checker::SuggestFrom(const QString& name, std::span<const NameCandidate> candidates)
{
    if (suggestionsLeft_ == 0)
        return QString();
    --suggestionsLeft_;
    const QString nearest = NearestName(name, candidates);
    return nearest.isEmpty() ? QString() : QStringLiteral(" – meinten Sie %1?").arg(Quoted(nearest));
}

// Pass 1: the procedures' headers, the variables each scope sets, which procedures return a value.
void Checker::FindProcedures(const QStringList& lines)
{
    int depth = 0;
    int current = -1;
    Pending main;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        std::vector<Token> tokens;
        try {
            tokens = Tokenize(Code(lines[i]), 1);
        } catch (const LineError&) {
            continue;
        }
        if (tokens.front().kind != Token::Name)
            continue;
        const std::optional<Word> word = FindWord(tokens.front().text);
        Pending& scope = current < 0 ? main : pending_[static_cast<std::size_t>(current)];
        if (word == Word::Lerne) {
            if (depth == 0 && tokens.size() >= 3 && tokens[1].kind == Token::Name) {
                Pending p;
                p.name = tokens[1].text;
                p.line = static_cast<int>(i) + 1;
                for (std::size_t k = 2; k + 1 < tokens.size(); ++k)
                    if (tokens[k].kind == Token::Name)
                        p.parameters.push_back(tokens[k].text);
                const QString key = NameKey(p.name);
                if (!FindWord(p.name) && !procedureByKey_.contains(key)) {
                    procedureByKey_.insert(key, static_cast<int>(pending_.size()) + 1);
                    pending_.push_back(std::move(p));
                    current = static_cast<int>(pending_.size()) - 1;
                }
            }
            ++depth;
        } else if (word == Word::Wenn || word == Word::Wiederhole || word == Word::Solange) {
            ++depth;
        } else if (word == Word::Fuer) {
            ++depth;
            if (tokens.size() >= 2 && tokens[1].kind == Token::Name)
                scope.variables.push_back(tokens[1].text);
        } else if (word == Word::Ende) {
            if (depth > 0 && --depth == 0)
                current = -1;
        } else if (word == Word::Setze && tokens.size() >= 2 && tokens[1].kind == Token::Name) {
            scope.variables.push_back(tokens[1].text);
        } else if (word == Word::Rueckgabe) {
            scope.returnsValue = true;
        }
    }
    pending_.insert(pending_.begin(), std::move(main));
    for (Pending& p : pending_) {
        Procedure procedure;
        procedure.name = p.name;
        procedure.line = p.line;
        procedure.returnsValue = p.returnsValue;
        program_.procedures.push_back(std::move(procedure));
        scopes_.push_back(Scope{static_cast<int>(program_.procedures.size()) - 1, {}, {}, 0});
    }
    program_.procedures.front().name = QStringLiteral("Hauptprogramm");
}

CheckResult Checker::Check(const QString& source)
{
    if (source.size() > kMaxProgramBytes || source.toUtf8().size() > kMaxProgramBytes) {
        CheckResult result;
        result.errors << QStringLiteral("Zeile 1, Spalte 1: Das Programm ist länger als 1 MiB.");
        return result;
    }
    // A byte order mark at the start is no part of the first line.
    QStringList lines = (source.startsWith(QChar(0xFEFF)) ? source.mid(1) : source).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    FindProcedures(lines);

    // The parameters and the variables of every scope get their slotNames first.
    for (std::size_t s = 0; s < scopes_.size(); ++s) {
        scope_ = &scopes_[s];
        for (const QString& name : pending_[s].parameters)
            if (!scope_->slotByKey.contains(NameKey(name)))
                NewSlot(name);
        program_.procedures[s].parameters = static_cast<int>(program_.procedures[s].slotNames.size());
        for (const QString& name : pending_[s].variables)
            if (!scope_->slotByKey.contains(NameKey(name)) && !FindWord(name))
                NewSlot(name);
    }
    scope_ = &scopes_.front();

    for (qsizetype i = 0; i < lines.size(); ++i)
        CheckLine(static_cast<int>(i) + 1, lines[i]);
    lineNumber_ = static_cast<int>(lines.size());
    for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b) {
        const QString word = QString::fromUtf16(InfoOf(b->kind == BlockKind::Lerne     ? Word::Lerne
                                                       : b->kind == BlockKind::Wenn    ? Word::Wenn
                                                       : b->kind == BlockKind::Solange ? Word::Solange
                                                       : b->kind == BlockKind::Fuer    ? Word::Fuer
                                                                                       : Word::Wiederhole)
                                                    .spelling);
        Error(b->line, b->column, QStringLiteral("%1 ohne %2.").arg(Quoted(word), Quoted(QStringLiteral("ende"))));
    }
    scope_ = &scopes_.front();
    Emit(Op::Halt);

    // The code: the main program first, then the procedures; jumps become absolute.
    CheckResult result;
    for (Scope& s : scopes_) {
        const int offset = static_cast<int>(program_.code.size());
        program_.procedures[static_cast<std::size_t>(s.procedure)].entry = offset;
        for (Instruction in : s.code) {
            switch (in.op) {
            case Op::Jump:
            case Op::JumpBack:
            case Op::JumpIfFalse:
            case Op::JumpIfZeroKeep:
            case Op::JumpIfNonZeroKeep:
                in.a += offset;
                break;
            case Op::RepeatTest:
                in.b += offset;
                break;
            default:
                break;
            }
            program_.code.push_back(in);
        }
    }
    std::stable_sort(errors_.begin(), errors_.end(),
                     [](const Reported& a, const Reported& b) { return a.line < b.line; });
    for (const Reported& e : errors_)
        result.errors << QStringLiteral("Zeile %1, Spalte %2: %3").arg(e.line).arg(e.column).arg(e.message);
    // Which procedures the main program reaches is known only from a program without errors.
    if (errors_.empty())
        for (ProgramWarning& w : UnusedProcedureWarnings(program_, lines))
            Warn(w.line, w.column, w.message);
    std::stable_sort(warnings_.begin(), warnings_.end(),
                     [](const Reported& a, const Reported& b) { return a.line < b.line; });
    for (const Reported& w : warnings_)
        result.warnings << QStringLiteral("Zeile %1, Spalte %2: %3").arg(w.line).arg(w.column).arg(w.message);
    result.program = std::move(program_);
    return result;
}

void Checker::CheckLine(int lineNumber, const QString& line)
{
    lineNumber_ = lineNumber;
    std::vector<Token> tokens;
    if (skipping_ > 0) {
        const QString first = Code(line).trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
        if (const std::optional<Word> w = FindWord(first)) {
            if (OpensBlock(*w)) {
                ++skipping_;
                blocks_.push_back({BlockKind::Wenn, lineNumber, 1, -1, -1, -1, {}, false, true});
            } else if (*w == Word::Ende) {
                --skipping_;
                blocks_.pop_back();
            }
        }
        return;
    }
    // The text statement takes the rest of its line as it is, `#` included.
    {
        qsizetype start = 0;
        while (start < line.size() && line[start].isSpace())
            ++start;
        qsizetype end = start;
        while (end < line.size() && NamePart(line[end]))
            ++end;
        if (end > start && FindWord(line.mid(start, end - start)) == Word::Text &&
            (end == line.size() || line[end].isSpace())) {
            Token word;
            word.kind = Token::Name;
            word.text = line.mid(start, end - start);
            word.column = static_cast<int>(start) + 1;
            tokens.push_back(word);
            const int first = Here();
            const QString rest = end < line.size() ? line.mid(end + 1) : QString();
            if (TextWithValues(word, rest)) {
                scope_->code[static_cast<std::size_t>(first)].statement = true;
                return;
            }
            tokens.push_back(Token{});
            TurtleStatement(Word::Text, tokens, rest);
            if (Here() > first)
                scope_->code[static_cast<std::size_t>(first)].statement = true;
            return;
        }
    }
    code_ = Code(line);
    try {
        tokens = Tokenize(Code(line), 1);
    } catch (const LineError& e) {
        // A line that begins with another language's word is told our word where its bad
        // character has no hint of its own (`make "x 5` is Logo's `setze`, whatever its quote
        // does here).
        const QString characterHint = CharacterHint(code_, e.column);
        qsizetype start = 0;
        while (start < code_.size() && code_[start].isSpace())
            ++start;
        qsizetype end = start;
        while (end < code_.size() && NamePart(code_[end]))
            ++end;
        const QString head = code_.mid(start, end - start);
        const QString wordHint = characterHint.isEmpty() && end > start && !FindWord(head) &&
                                         !procedureByKey_.contains(NameKey(head))
                                     ? WordHint(code_, static_cast<int>(start) + 1)
                                     : QString();
        if (!wordHint.isEmpty())
            Error(lineNumber, static_cast<int>(start) + 1,
                  QStringLiteral("Unbekannter Befehl %1").arg(Quoted(head)) + Ending(wordHint));
        else
            Error(lineNumber, e.column, WithHint(e.message, characterHint));
        // The block structure still counts, so that one bad character does not unbalance it.
        const QString code = Code(line).trimmed();
        const QString first = code.section(u' ', 0, 0);
        if (const std::optional<Word> w = FindWord(first)) {
            if (OpensBlock(*w))
                blocks_.push_back({*w == Word::Lerne ? BlockKind::Lerne : BlockKind::Wenn, lineNumber, 1, -1, -1, -1, {}, false, true});
            else if (*w == Word::Ende && !blocks_.empty())
                Close(Token{});
        }
        return;
    }
    if (tokens.front().kind == Token::End)
        return;
    const int first = Here();
    statementStart_ = first;
    lineStops_ = true;
    scope_->depth = 0;
    try {
        Statement(lineNumber, tokens, line);
    } catch (const LineError& e) {
        Error(lineNumber, e.column, e.message);
    }
    scope_->depth = 0;
    // A loop's head is where stepping stops on every round (see Statement); other statements
    // start at their first instruction. The jump of `sonst` is no statement of its own: after a
    // `wenn` branch stepping goes on after its `ende` (a stop at `sonst` would read as if the
    // other branch ran). A loop's `ende` is one: it shows the way back before the next round.
    if (Here() > first && lineStops_) {
        bool marked = false;
        for (int k = first; k < Here(); ++k)
            marked = marked || scope_->code[static_cast<std::size_t>(k)].statement;
        if (!marked)
            scope_->code[static_cast<std::size_t>(first)].statement = true;
    }
}

void Checker::RestAsValue(const QString& after, const QString& missing)
{
    if (Peek().kind == Token::End)
        Fail(Peek(), QStringLiteral("Nach %1 fehlt %2.").arg(Quoted(after), missing));
    Value value = Expression(false);
    ExpectEnd();
    Discharge(value);
}

void Checker::ExpectEnd()
{
    if (Peek().kind != Token::End)
        Fail(Peek(), QStringLiteral("Unerwartetes %1").arg(Quoted(Peek().text)) +
                         Ending(Peek().kind == Token::Name ? WordHint(code_, Peek().column) : OperatorHint(code_, Peek().column)));
}

void Checker::Statement(int lineNumber, std::vector<Token>& tokens, const QString& rawLine)
{
    tokens_ = &tokens;
    pos_ = 0;
    nesting_ = 0;
    const Token head = tokens.front();
    if (head.kind != Token::Name)
        Fail(head, QStringLiteral("Eine Zeile beginnt mit einem Befehl, nicht mit %1.").arg(Quoted(head.text)));
    const std::optional<Word> word = FindWord(head.text);
    Next();
    if (!word) {
        // A procedure call.
        const auto found = procedureByKey_.find(NameKey(head.text));
        if (found == procedureByKey_.end()) {
            if (scope_->slotByKey.contains(NameKey(head.text)))
                Fail(head, QStringLiteral("%1 ist eine Variable, kein Befehl").arg(Quoted(head.text)) +
                               Ending(WordHint(Code(rawLine), head.column)));
            const QString hint = WordHint(Code(rawLine), head.column);
            const QString suggestion = hint.isEmpty() ? Suggest(head.text, true) : hint;
            Fail(head, QStringLiteral("Unbekannter Befehl %1").arg(Quoted(head.text)) +
                           (suggestion.isEmpty() ? QStringLiteral(".") : suggestion));
        }
        const Procedure& p = program_.procedures[static_cast<std::size_t>(*found)];
        std::vector<Value> values = Arguments(1, p.name, p.parameters, p.parameters, head, Keep::Operands);
        if (p.returnsValue)
            Warn(lineNumber, head.column, DroppedValueWarning(p.name));
        EmitCall(*found, values, false);
        return;
    }
    const WordInfo& info = InfoOf(*word);
    if (info.kind == WordKind::Statement) {
        TurtleStatement(*word, tokens, rawLine);
        return;
    }
    if (info.kind == WordKind::Function)
        Fail(head, QStringLiteral("%1 ist eine Funktion und steht nur in Ausdrücken, z. B. »%2«.")
                       .arg(Quoted(head.text), QString::fromUtf16(info.example)));
    const bool inProcedure = scope_ != &scopes_.front();
    switch (*word) {
    case Word::Lerne: {
        Block block{BlockKind::Lerne, lineNumber, head.column};
        // A header that fails skips the procedure's lines up to its `ende`.
        struct SkipOnFailure {
            Checker& checker;
            bool armed = true;
            ~SkipOnFailure()
            {
                if (armed)
                    checker.skipping_ = 1;
            }
        } skip{*this};
        if (!blocks_.empty()) {
            block.ignored = true;
            blocks_.push_back(block);
            Fail(head, QStringLiteral("%1 steht nur außerhalb von Prozeduren und Blöcken.").arg(Quoted(head.text)));
        }
        if (Peek().kind != Token::Name) {
            block.ignored = true;
            blocks_.push_back(block);
            Fail(Peek(), QStringLiteral("Nach %1 fehlt der Name der Prozedur.").arg(Quoted(head.text)));
        }
        const Token name = Next();
        const auto found = procedureByKey_.find(NameKey(name.text));
        if (FindWord(name.text) || found == procedureByKey_.end() ||
            program_.procedures[static_cast<std::size_t>(*found)].line != lineNumber) {
            block.ignored = true;
            blocks_.push_back(block);
            if (FindWord(name.text))
                Fail(name, QStringLiteral("%1 ist ein Wort der Sprache und kann keine Prozedur benennen.").arg(Quoted(name.text)));
            // The first pass saw this line inside a block that the faulty lines before it left
            // open, so it noted no procedure here.
            if (found == procedureByKey_.end())
                Fail(name, QStringLiteral("Die Prozedur %1 lässt sich wegen der Fehler davor nicht festlegen.")
                               .arg(Quoted(name.text)));
            Fail(name, QStringLiteral("Die Prozedur %1 gibt es schon (Zeile %2).")
                           .arg(Quoted(name.text))
                           .arg(program_.procedures[static_cast<std::size_t>(*found)].line));
        }
        blocks_.push_back(block);
        skip.armed = false;
        scope_ = &scopes_[static_cast<std::size_t>(*found)];
        QHash<QString, int> seen;
        while (Peek().kind != Token::End) {
            const Token parameter = Next();
            if (parameter.kind != Token::Name)
                Fail(parameter, QStringLiteral("Ein Parameter ist ein Name, nicht %1.").arg(Quoted(parameter.text)));
            if (FindWord(parameter.text))
                Fail(parameter, QStringLiteral("%1 ist ein Wort der Sprache und kann keinen Parameter benennen.")
                                    .arg(Quoted(parameter.text)));
            if (seen.contains(NameKey(parameter.text)))
                Fail(parameter, QStringLiteral("Der Parameter %1 steht zweimal da.").arg(Quoted(parameter.text)));
            // A call binds each argument by its parameter's number, which is a byte.
            if (seen.size() >= kMaxParameters)
                Fail(parameter, QStringLiteral("Eine Prozedur hat höchstens %1 Parameter.").arg(kMaxParameters));
            seen.insert(NameKey(parameter.text), 1);
        }
        return;
    }
    case Word::Ende:
        ExpectEnd();
        Close(head);
        return;
    case Word::Sonst: {
        if (AtWord(Word::Wenn)) {
            ElseIf(head);
            return;
        }
        ExpectEnd();
        if (blocks_.empty() || blocks_.back().kind != BlockKind::Wenn || blocks_.back().hasElse)
            Fail(head, QStringLiteral("%1 ohne passendes %2.").arg(Quoted(head.text), Quoted(QStringLiteral("wenn"))));
        Block& b = blocks_.back();
        b.hasElse = true;
        if (b.ignored)
            return;
        b.elseJump = Emit(Op::Jump);
        b.endJumps.push_back(b.elseJump);
        lineStops_ = false;
        if (b.jumpFrom >= 0)
            Patch(b.jumpFrom);
        return;
    }
    case Word::Wenn:
    case Word::Solange:
    case Word::Wiederhole: {
        Block block{*word == Word::Wenn ? BlockKind::Wenn : *word == Word::Solange ? BlockKind::Solange : BlockKind::Wiederhole,
                    lineNumber, head.column};
        block.ignored = true;
        blocks_.push_back(block);
        if (Peek().kind == Token::End)
            Fail(Peek(), QStringLiteral("Nach %1 fehlt %2.").arg(Quoted(head.text), *word == Word::Wiederhole
                                                                                     ? QStringLiteral("die Anzahl")
                                                                                     : QStringLiteral("die Bedingung")));
        Block& b = blocks_.back();
        if (*word == Word::Solange) {
            b.loopStart = Here();
            b.jumpFrom = Condition();
        } else if (*word == Word::Wenn) {
            b.jumpFrom = Condition();
        } else {
            const int countColumn = Peek().column;
            Value count = Expression(false);
            ExpectEnd();
            if (count.kind == Value::Kind::Constant && count.number < 0)
                Warn(lineNumber, countColumn, NegativeRepeatWarning(count.number));
            Discharge(count);
            const int counter = NewSlot(QString());
            Emit(Op::RepeatInit, counter);
            b.loopStart = Emit(Op::RepeatTest, counter);
            b.jumpFrom = b.loopStart;
            scope_->code[static_cast<std::size_t>(b.loopStart)].statement = true;
        }
        b.ignored = false;
        return;
    }
    case Word::Setze: {
        if (Peek().kind != Token::Name)
            Fail(Peek(), QStringLiteral("Nach %1 fehlt der Name der Variablen.").arg(Quoted(head.text)));
        const Token name = Next();
        if (FindWord(name.text))
            Fail(name, QStringLiteral("%1 ist ein Wort der Sprache und kann keine Variable benennen.").arg(Quoted(name.text)));
        if (!AtSymbol(u"="))
            Fail(Peek(), QStringLiteral("Nach %1 fehlt %2.").arg(Quoted(name.text), Quoted(QStringLiteral("="))));
        Next();
        RestAsValue(QStringLiteral("="), QStringLiteral("der Wert"));
        const auto slot = scope_->slotByKey.constFind(NameKey(name.text));
        Emit(Op::Store, slot != scope_->slotByKey.constEnd() ? *slot : NewSlot(name.text));
        return;
    }
    case Word::Rueckgabe: {
        if (!inProcedure)
            Fail(head, QStringLiteral("%1 steht nur in einer Prozedur.").arg(Quoted(head.text)));
        RestAsValue(head.text, QStringLiteral("der Wert"));
        Emit(Op::ReturnValue);
        return;
    }
    case Word::Stopp:
        ExpectEnd();
        Emit(inProcedure ? Op::Return : Op::Halt);
        return;
    case Word::Schreibe:
        Emit(Op::Write, OutputLine());
        return;
    case Word::Fuer:
        ForLoop(head);
        return;
    case Word::Zufallsstart:
        RestAsValue(head.text, QStringLiteral("der Startwert"));
        Emit(Op::RandomStart);
        return;
    default:
        Fail(head, QStringLiteral("Eine Zeile kann nicht mit %1 beginnen.").arg(Quoted(head.text)));
    }
}

void Checker::Close(const Token& at)
{
    if (blocks_.empty())
        Fail(at, QStringLiteral("%1 ohne offenen Block.").arg(Quoted(at.text.isEmpty() ? QStringLiteral("ende") : at.text)));
    const Block b = blocks_.back();
    blocks_.pop_back();
    if (b.ignored) {
        return;
    }
    switch (b.kind) {
    case BlockKind::Lerne: {
        const int end = Emit(Op::Return);
        scope_->code[static_cast<std::size_t>(end)].statement = true;
        scope_ = &scopes_.front();
        return;
    }
    case BlockKind::Wenn:
        for (const int jump : b.endJumps)
            Patch(jump);
        if (!b.hasElse && b.jumpFrom >= 0)
            Patch(b.jumpFrom);
        return;
    case BlockKind::Solange:
        Emit(Op::JumpBack, b.loopStart);
        Patch(b.jumpFrom);
        return;
    case BlockKind::Wiederhole:
    case BlockKind::Fuer:
        Emit(Op::JumpBack, b.loopStart);
        scope_->code[static_cast<std::size_t>(b.loopStart)].b = Here();
        return;
    }
}

void Checker::ElseIf(const Token& head)
{
    Next();  // wenn
    const QString words = QStringLiteral("sonst wenn");
    if (blocks_.empty() || blocks_.back().kind != BlockKind::Wenn || blocks_.back().hasElse)
        Fail(head, QStringLiteral("%1 ohne passendes %2.").arg(Quoted(words), Quoted(QStringLiteral("wenn"))));
    if (Peek().kind == Token::End)
        Fail(Peek(), QStringLiteral("Nach %1 fehlt die Bedingung.").arg(Quoted(words)));
    if (blocks_.back().ignored)
        return;
    // The branch before jumps to the block's end; the test before goes on with this one.
    blocks_.back().endJumps.push_back(Emit(Op::Jump));
    if (blocks_.back().jumpFrom >= 0)
        Patch(blocks_.back().jumpFrom);
    blocks_.back().jumpFrom = -1;
    // Stepping stops at the test, not at the jump: after the branch before, the run goes on
    // after the block's `ende` without a stop here.
    const int test = Here();
    blocks_.back().jumpFrom = Condition();
    scope_->code[static_cast<std::size_t>(test)].statement = true;
}

void Checker::ForLoop(const Token& head)
{
    Block block{BlockKind::Fuer, lineNumber_, head.column};
    block.ignored = true;
    blocks_.push_back(block);
    const QString example = QStringLiteral("für i von 1 bis 10");
    if (Peek().kind != Token::Name || FindWord(Peek().text))
        Fail(Peek(), QStringLiteral("Nach %1 fehlt der Name der Variablen, etwa %2.").arg(Quoted(head.text), Quoted(example)));
    const Token name = Next();
    if (procedureByKey_.contains(NameKey(name.text)))
        Fail(name, QStringLiteral("%1 ist eine Prozedur und kann nicht mitzählen.").arg(Quoted(name.text)));
    if (!AtWord(Word::Von))
        Fail(Peek(), QStringLiteral("Hier fehlt %1 und der erste Wert, etwa %2.").arg(Quoted(QStringLiteral("von")), Quoted(example)));
    Next();
    if (Peek().kind == Token::End || AtWord(Word::Bis))
        Fail(Peek(), QStringLiteral("Nach %1 fehlt der erste Wert.").arg(Quoted(QStringLiteral("von"))));
    Value first = Expression(false);
    Discharge(first);
    if (!AtWord(Word::Bis))
        Fail(Peek(), QStringLiteral("Hier fehlt %1 und der letzte Wert, etwa %2.").arg(Quoted(QStringLiteral("bis")), Quoted(example)));
    Next();
    if (Peek().kind == Token::End || AtWord(Word::Schritt))
        Fail(Peek(), QStringLiteral("Nach %1 fehlt der letzte Wert.").arg(Quoted(QStringLiteral("bis"))));
    Value last = Expression(false);
    Discharge(last);
    Value step{.kind = Value::Kind::Constant, .number = 1};
    if (AtWord(Word::Schritt)) {
        Next();
        const Token at = Peek();
        if (at.kind == Token::End)
            Fail(at, QStringLiteral("Nach %1 fehlt der Wert.").arg(Quoted(QStringLiteral("schritt"))));
        step = Expression(false);
        if (step.kind == Value::Kind::Constant && step.number == 0)
            Fail(at, QStringLiteral("Mit dem Schritt 0 käme die Schleife nie an ihr Ende."));
    }
    ExpectEnd();
    Discharge(step);
    // The count of rounds, the step and the next value in three slots of their own.
    const int base = NewSlot(QString());
    NewSlot(QString());
    NewSlot(QString());
    Emit(Op::ForInit, base);
    Block& b = blocks_.back();
    b.loopStart = Emit(Op::RepeatTest, base);
    b.jumpFrom = b.loopStart;
    scope_->code[static_cast<std::size_t>(b.loopStart)].statement = true;
    Emit(Op::ForNext, base);
    const auto slot = scope_->slotByKey.constFind(NameKey(name.text));
    Emit(Op::Store, slot != scope_->slotByKey.constEnd() ? *slot : NewSlot(name.text));
    b.ignored = false;
}

bool Checker::TextWithValues(const Token& word, const QString& rest)
{
    if (!rest.trimmed().startsWith(u'"'))
        return false;
    const int first = Here();
    const std::size_t lines = program_.lines.size();
    const bool usesRandom = program_.usesRandom;
    try {
        std::vector<Token> tokens = Tokenize(Code(rest), word.column + static_cast<int>(word.text.size()) + 1);
        tokens.insert(tokens.begin(), word);
        tokens_ = &tokens;
        pos_ = 1;
        nesting_ = 0;
        scope_->depth = 0;
        Emit(Op::TextValues, OutputLine());
        return true;
    } catch (const LineError& e) {
        scope_->code.resize(static_cast<std::size_t>(first));
        program_.lines.resize(lines);
        program_.usesRandom = usesRandom;
        scope_->depth = 0;
        // Drawn as it stands, as a Text line always was; the learner who meant values learns why.
        Warn(lineNumber_, e.column,
             QStringLiteral("%1 schreibt diese Zeile wörtlich hin, weil sie sich nicht als Texte und Werte lesen lässt: %2")
                 .arg(Quoted(word.text), e.message));
        return false;
    }
}

int Checker::OutputLine()
{
    std::vector<OutputPart> parts;
    while (Peek().kind != Token::End) {
        if (Peek().kind == Token::Quoted) {
            parts.push_back({false, Next().text});
            continue;
        }
        if (AtSymbol(u")") || AtSymbol(u";"))
            Fail(Peek(), QStringLiteral("Unerwartetes %1.").arg(Quoted(Peek().text)));
        Value v = Expression(true);
        Discharge(v);
        parts.push_back({true, QString()});
    }
    program_.lines.push_back(std::move(parts));
    return static_cast<int>(program_.lines.size()) - 1;
}

std::vector<Value> Checker::Arguments(std::size_t from, const QString& who, int minValues, int maxValues,
                                      const Token& at, Keep keep)
{
    pos_ = from;
    std::vector<Value> values;
    std::vector<int> starts;  // each value's column, for a message that lists them
    while (Peek().kind != Token::End) {
        if (AtSymbol(u")") || AtSymbol(u";"))
            Fail(Peek(), QStringLiteral("Unerwartetes %1").arg(Quoted(Peek().text)) + Ending(CharacterHint(code_, Peek().column)));
        starts.push_back(Peek().column);
        Value v = Expression(true);
        if (keep == Keep::Nothing || (keep == Keep::Operands && !v.Operand() && v.kind != Value::Kind::Fused))
            Discharge(v);
        values.push_back(v);
    }
    const int count = static_cast<int>(values.size());
    if (count < minValues || count > maxValues) {
        const QString expected =
            minValues == maxValues ? Values(minValues) : QStringLiteral("%1 bis %2").arg(Values(minValues), Values(maxValues));
        // The last value ends with the token before the line's end (`gefüllt` after it is gone).
        const Token& last = (*tokens_)[pos_ - 1];
        Fail(at, QStringLiteral("%1 erwartet %2, bekommt %3").arg(Quoted(who), expected).arg(count) +
                     Ending(ValuesHint(code_, starts, last.column + static_cast<int>(last.text.size()), count > maxValues)));
    }
    return values;
}

void Checker::TurtleStatement(Word word, std::vector<Token>& tokens, const QString& rawLine)
{
    const WordInfo& info = InfoOf(word);
    const Token head = tokens.front();
    const QString name = QString::fromUtf16(info.spelling);
    tokens_ = &tokens;
    pos_ = 1;
    switch (word) {
    case Word::Text: {
        program_.texts.push_back(rawLine);
        Emit(Op::Text, static_cast<int>(program_.texts.size()) - 1);
        return;
    }
    case Word::Kreis: {
        bool filled = false;
        if (tokens.size() >= 3 && tokens[tokens.size() - 2].kind == Token::Name &&
            FindWord(tokens[tokens.size() - 2].text) == Word::Gefuellt) {
            filled = true;
            tokens.erase(tokens.end() - 2);
        }
        Arguments(1, name, 1, 1, head);
        Emit(Op::Kreis, filled ? 1 : 0);
        return;
    }
    case Word::Beispiel: {
        // The figure's name as written: the word up to the next space (it may hold a hyphen).
        const QString code = Code(rawLine);
        qsizetype at = head.column - 1 + head.text.size();
        while (at < code.size() && code[at].isSpace())
            ++at;
        qsizetype end = at;
        while (end < code.size() && !code[end].isSpace())
            ++end;
        const QString figure = code.mid(at, end - at);
        Token figureToken;
        figureToken.column = static_cast<int>(at) + 1;
        figureToken.text = figure;
        if (figure.isEmpty())
            Fail(figureToken, QStringLiteral("Nach %1 fehlt der Name einer Figur.").arg(Quoted(head.text)));
        int index = -1;
        const QString figureKey = NameKey(figure);
        for (std::size_t k = 0; k < figures_.size(); ++k)
            if (figures_[k].key == figureKey)
                index = static_cast<int>(k);
        if (index < 0) {
            const QString suggestion = SuggestFrom(figure, figures_);
            Fail(figureToken, QStringLiteral("Unbekannte Figur %1").arg(Quoted(figure)) +
                                  (suggestion.isEmpty() ? QStringLiteral(".") : suggestion));
        }
        // The values follow the figure's name.
        std::size_t from = 1;
        while (from < tokens.size() && tokens[from].kind != Token::End && tokens[from].column <= end)
            ++from;
        Arguments(from, name, 3, 3, head);
        Emit(Op::Beispiel, index);
        return;
    }
    case Word::Loeschen:
    case Word::Zeigen:
    case Word::Verbergen:
        Arguments(1, name, 0, 0, head);
        Emit(word == Word::Loeschen ? Op::Clear : Op::ShowTurtle, word == Word::Zeigen ? 1 : 0);
        return;
    case Word::Hintergrund: {
        // A name of the window's list, not a value: a variable of that name is not looked at.
        if (tokens.size() != 3 || tokens[1].kind != Token::Name)
            Fail(tokens.size() > 1 && tokens[1].kind != Token::End ? tokens[1] : head,
                 QStringLiteral("%1 erwartet den Namen einer Hintergrundfarbe, z. B. »%2«.")
                     .arg(Quoted(head.text), QString::fromUtf16(info.example)));
        if (backgroundsKnown_) {
            const QString key = NameKey(tokens[1].text);
            if (std::none_of(backgrounds_.begin(), backgrounds_.end(), [&](const NameCandidate& c) { return c.key == key; })) {
                QStringList names;
                for (const NameCandidate& c : backgrounds_)
                    names << c.name;
                Fail(tokens[1], QStringLiteral("Unbekannte Hintergrundfarbe %1; möglich sind %2.")
                                    .arg(Quoted(tokens[1].text), BackgroundChoices(names)));
            }
        }
        program_.texts.push_back(tokens[1].text);
        Emit(Op::Background, static_cast<int>(program_.texts.size()) - 1);
        return;
    }
    case Word::Stiftbreite:
    case Word::Textgroesse: {
        const bool pen = word == Word::Stiftbreite;
        Value v = Arguments(1, name, 1, 1, head, Keep::Anything).front();
        const int low = pen ? 1 : TTurtle::kMinTextSize, high = pen ? TTurtle::kMaxPenWidth : TTurtle::kMaxTextSize;
        if (v.kind == Value::Kind::Constant && !(v.number >= low && v.number <= high))
            Fail(tokens[1], OutOfRange(pen ? QStringLiteral("Die Stiftbreite") : QStringLiteral("Die Textgröße"), v.number,
                                       low, high));
        Discharge(v);
        Emit(pen ? Op::PenWidth : Op::TextSize);
        return;
    }
    case Word::Stiftfarbe:
    case Word::Fuellfarbe:
    case Word::Textfarbe: {
        const Op op = word == Word::Stiftfarbe ? Op::PenColour : word == Word::Fuellfarbe ? Op::FillColour : Op::TextColour;
        if (tokens.size() == 3 && tokens[1].kind == Token::Name && !scope_->slotByKey.contains(NameKey(tokens[1].text)) &&
            !procedureByKey_.contains(NameKey(tokens[1].text))) {
            const std::optional<RgbColour> colour = FindColour(tokens[1].text);
            if (!colour) {
                std::vector<NameCandidate> names;
                for (const NamedColour& c : ProgramColours())
                    names.emplace_back(QString::fromUtf16(c.name));
                Fail(tokens[1], QStringLiteral("Unbekannte Farbe %1").arg(Quoted(tokens[1].text)) +
                                    ColourHint(tokens[1].text, NearestName(tokens[1].text, names), name));
            }
            Emit(op, static_cast<std::int32_t>(*colour));
            return;
        }
        pos_ = 1;
        int count = 0;
        std::vector<int> starts;  // each value's column, for a message that lists them
        while (Peek().kind != Token::End) {
            if (AtSymbol(u")") || AtSymbol(u";"))
                Fail(Peek(), QStringLiteral("Unerwartetes %1").arg(Quoted(Peek().text)) + Ending(CharacterHint(code_, Peek().column)));
            starts.push_back(Peek().column);
            Value v = Expression(true);
            Discharge(v);
            ++count;
        }
        if (count != 3)
            Fail(head, QStringLiteral("%1 erwartet einen Farbnamen oder 3 Werte, bekommt %2").arg(Quoted(name)).arg(count) +
                           Ending(ValuesHint(code_, starts, Peek().column, count > 3)));
        Emit(op, -1);
        return;
    }
    default:
        break;
    }
    if (word != Word::Move && word != Word::Turn) {
        Arguments(1, name, info.minValues, info.maxValues, head);
        Emit(CommandOp(word));
        return;
    }
    // Move and Turn take a value that needs no stack in their own instruction.
    const bool move = word == Word::Move;
    const Value v = Arguments(1, name, 1, 1, head, Keep::Anything).front();
    switch (v.kind) {
    case Value::Kind::Stack:
        Emit(CommandOp(word));
        break;
    case Value::Kind::Constant:
        Emit(move ? Op::MoveConst : Op::TurnConst, Constant(v.number));
        break;
    case Value::Kind::Local:
        Emit(move ? Op::MoveLocal : Op::TurnLocal, v.a);
        break;
    case Value::Kind::WholeOfLocal:
        Emit(move ? Op::MoveFunctionLocal : Op::TurnFunctionLocal, v.a, v.b);
        break;
    case Value::Kind::Fused: {
        const Op shape = v.shape == Op::LocalConst   ? (move ? Op::MoveLocalConst : Op::TurnLocalConst)
                         : v.shape == Op::ConstLocal ? (move ? Op::MoveConstLocal : Op::TurnConstLocal)
                                                     : (move ? Op::MoveLocalLocal : Op::TurnLocalLocal);
        Emit(Instruction{.op = shape, .sub = v.sub, .a = v.a, .b = v.b});
        break;
    }
    }
}

int Checker::Condition()
{
    Value v = Expression(false);
    ExpectEnd();
    // One operation of constants and locals is tested in place of the JumpIfFalse after it,
    // which holds the target.
    if (v.kind == Value::Kind::Fused) {
        const Op shape = v.shape == Op::LocalConst ? Op::LocalConstIf : v.shape == Op::ConstLocal ? Op::ConstLocalIf : Op::LocalLocalIf;
        Emit(Instruction{.op = shape, .sub = v.sub, .a = v.a, .b = v.b});
        // Only the target it holds: it never runs, so it takes nothing from the stack.
        scope_->code.push_back(Instruction{.op = Op::JumpIfFalse, .line = lineNumber_});
        return Here() - 1;
    }
    Discharge(v);
    return Emit(Op::JumpIfFalse);
}

// ---- expressions -----------------------------------------------------------------------------

struct NestingScope {
    int& depth;
    NestingScope(int& d, const Token& at) : depth(d)
    {
        if (++depth > kMaxExpressionNesting)
            throw LineError{at.column, QStringLiteral("Der Ausdruck ist zu tief verschachtelt (höchstens %1 Ebenen).")
                                           .arg(kMaxExpressionNesting)};
    }
    ~NestingScope() { --depth; }
};

bool Checker::StartsNewArgument(bool arguments) const
{
    // `koch n -1`: a minus with a space before and none after begins the next argument.
    return arguments && Peek().kind == Token::Symbol && Peek().text == u"-" && Peek().spaceBefore &&
           !Peek(1).spaceBefore && Peek(1).kind != Token::End;
}

Value Checker::Expression(bool arguments)
{
    const NestingScope nested(nesting_, Peek());
    return Or(arguments);
}

Value Checker::Or(bool arguments)
{
    Value x = And(arguments);
    while (AtWord(Word::Oder)) {
        Next();
        Discharge(x);
        Emit(Op::ToBool);
        const int jump = Emit(Op::JumpIfNonZeroKeep);
        Value y = And(arguments);
        Discharge(y);
        Emit(Op::ToBool);
        Patch(jump);
    }
    return x;
}

Value Checker::And(bool arguments)
{
    Value x = NotLevel(arguments);
    while (AtWord(Word::Und)) {
        Next();
        Discharge(x);
        Emit(Op::ToBool);
        const int jump = Emit(Op::JumpIfZeroKeep);
        Value y = NotLevel(arguments);
        Discharge(y);
        Emit(Op::ToBool);
        Patch(jump);
    }
    return x;
}

Value Checker::NotLevel(bool arguments)
{
    if (AtWord(Word::Nicht)) {
        const NestingScope nested(nesting_, Peek());
        Next();
        Value x = NotLevel(arguments);
        Discharge(x);
        Emit(Op::Not);
        return x;
    }
    return Comparison(arguments);
}

Value Checker::Comparison(bool arguments)
{
    Value x = Sum(arguments);
    while (Peek().kind == Token::Symbol) {
        const QString s = Peek().text;
        Op op;
        if (s == u"=")
            op = Op::Eq;
        else if (s == u"<>")
            op = Op::Ne;
        else if (s == u"<")
            op = Op::Lt;
        else if (s == u"<=")
            op = Op::Le;
        else if (s == u">")
            op = Op::Gt;
        else if (s == u">=")
            op = Op::Ge;
        else
            break;
        Next();
        BeforeRightOperand(x);
        x = Binary(op, x, Sum(arguments));
    }
    return x;
}

Value Checker::Sum(bool arguments)
{
    Value x = Product(arguments);
    while ((AtSymbol(u"+") || AtSymbol(u"-")) && !StartsNewArgument(arguments)) {
        const bool plus = Next().text == u"+";
        BeforeRightOperand(x);
        x = Binary(plus ? Op::Add : Op::Sub, x, Product(arguments));
    }
    return x;
}

Value Checker::Product(bool arguments)
{
    Value x = Unary(arguments);
    while (AtSymbol(u"*") || AtSymbol(u"/") || AtWord(Word::Mod)) {
        const Token op = Next();
        BeforeRightOperand(x);
        x = Binary(op.text == u"*" ? Op::Mul : op.text == u"/" ? Op::Div : Op::Mod, x, Unary(arguments));
    }
    return x;
}

Value Checker::Unary(bool arguments)
{
    if (AtSymbol(u"-") || AtSymbol(u"+")) {
        const NestingScope nested(nesting_, Peek());
        const bool minus = Next().text == u"-";
        Value x = Unary(arguments);
        if (!minus)
            return x;
        if (x.kind == Value::Kind::Constant) {
            x.number = -x.number;
            return x;
        }
        Discharge(x);
        Emit(Op::Neg);
        return x;
    }
    return Power(arguments);
}

Value Checker::Power(bool arguments)
{
    // Above the unary minus on its left (-2^2 is -4) and right-associative (2^3^2 is 2^9): the
    // exponent is a unary expression, which may be a power again.
    Value x = Primary();
    if (!AtSymbol(u"^"))
        return x;
    const NestingScope nested(nesting_, Peek());
    Next();
    BeforeRightOperand(x);
    return Binary(Op::Pow, x, Unary(arguments));
}

Value Checker::Primary()
{
    const Token t = Next();
    switch (t.kind) {
    case Token::Number:
        return Value{.kind = Value::Kind::Constant, .number = t.number};
    case Token::Symbol:
        if (t.text == u"(") {
            const NestingScope nested(nesting_, t);
            if (AtSymbol(u")"))
                Fail(Peek(), QStringLiteral("Leere Klammern."));
            Value x = Expression(false);
            if (!AtSymbol(u")"))
                Fail(Peek(), QStringLiteral("Hier fehlt %1.").arg(Quoted(QStringLiteral(")"))));
            Next();
            return x;
        }
        Fail(t, QStringLiteral("Hier fehlt ein Wert vor %1").arg(Quoted(t.text)) + Ending(OperatorHint(code_, t.column)));
    case Token::End:
        Fail(t, QStringLiteral("Hier fehlt ein Wert."));
    case Token::Quoted:
        Fail(t, QStringLiteral("Ein Text in Anführungszeichen steht nur nach %1 und %2.")
                    .arg(Quoted(QStringLiteral("schreibe")), Quoted(QStringLiteral("Text"))));
    case Token::Name:
        if (AtSymbol(u"(") && !Peek().spaceBefore)
            return CallInExpression(t);
        return Variable(t);
    }
    return Value{};
}

Value Checker::CallInExpression(const Token& name)
{
    const NestingScope nested(nesting_, name);
    Next();  // (
    const std::optional<Word> word = FindWord(name.text);
    const bool function = word && InfoOf(*word).kind == WordKind::Function;
    // A function's values go onto the stack in order (but the last, which may fold); a
    // procedure's wait to be bound into its frame.
    std::vector<Value> values;
    std::vector<int> starts;  // each value's column, for a message that lists them
    if (!AtSymbol(u")")) {
        while (true) {
            starts.push_back(Peek().column);
            values.push_back(Expression(false));
            if (!function && values.back().kind == Value::Kind::WholeOfLocal)
                Discharge(values.back());
            if (AtSymbol(u";")) {
                Next();
                if (function)
                    Discharge(values.back());
                continue;
            }
            break;
        }
    }
    if (!AtSymbol(u")"))
        Fail(Peek(), QStringLiteral("Hier fehlt %1 oder %2.").arg(Quoted(QStringLiteral(")")), Quoted(QStringLiteral(";"))));
    const int close = Next().column;
    const int count = static_cast<int>(values.size());
    if (function) {
        const WordInfo& info = InfoOf(*word);
        if (count < info.minValues || count > info.maxValues)
            Fail(name, QStringLiteral("%1 erwartet %2, bekommt %3")
                               .arg(Quoted(QString::fromUtf16(info.spelling)), Values(info.minValues))
                               .arg(count) +
                           Ending(ValuesHint(code_, starts, close, count > info.maxValues)));
        if (*word == Word::Pi)
            return Value{.kind = Value::Kind::Constant, .number = kPi};
        if (*word == Word::Zufall)
            program_.usesRandom = true;
        Value& x = values.back();
        if (count == 1 && x.kind == Value::Kind::Constant) {
            const long double args[2] = {x.number, 0};
            if (const std::optional<long double> value = Folded(Op::Function, static_cast<int>(*word), 1, args);
                value && !std::isnan(*value))
                return Value{.kind = Value::Kind::Constant, .number = *value};
        }
        // runde, ganz and abs of a local need no stack.
        if (count == 1 && x.kind == Value::Kind::Local && (*word == Word::Runde || *word == Word::Ganz || *word == Word::Abs))
            return Value{.kind = Value::Kind::WholeOfLocal, .a = x.a, .b = static_cast<int>(*word)};
        Discharge(x);
        Emit(Op::Function, static_cast<int>(*word), count);
        return Value{};
    }
    if (word)
        Fail(name, QStringLiteral("%1 kann nicht in einem Ausdruck stehen.").arg(Quoted(name.text)));
    const auto found = procedureByKey_.find(NameKey(name.text));
    if (found == procedureByKey_.end()) {
        const QString hint = WordHint(code_, name.column);
        const QString suggestion = hint.isEmpty() ? Suggest(name.text, false) : hint;
        Fail(name, QStringLiteral("Unbekannte Funktion %1").arg(Quoted(name.text)) +
                       (suggestion.isEmpty() ? QStringLiteral(".") : suggestion));
    }
    const Procedure& p = program_.procedures[static_cast<std::size_t>(*found)];
    if (!p.returnsValue)
        Fail(name, QStringLiteral("%1 liefert keinen Wert (es fehlt %2).").arg(Quoted(p.name), Quoted(QStringLiteral("rückgabe"))));
    if (count != p.parameters)
        Fail(name, QStringLiteral("%1 erwartet %2, bekommt %3").arg(Quoted(p.name), Values(p.parameters)).arg(count) +
                       Ending(ValuesHint(code_, starts, close, count > p.parameters)));
    EmitCall(*found, values, true);
    return Value{};
}

Value Checker::Variable(const Token& name)
{
    const QString key = NameKey(name.text);
    if (const auto slot = scope_->slotByKey.find(key); slot != scope_->slotByKey.end())
        return Value{.kind = Value::Kind::Local, .a = *slot};
    if (const std::optional<Word> word = FindWord(name.text)) {
        if (*word == Word::Pi)
            return Value{.kind = Value::Kind::Constant, .number = kPi};
        if (InfoOf(*word).kind == WordKind::Function)
            Fail(name, QStringLiteral("Nach %1 fehlt %2.").arg(Quoted(name.text), Quoted(QStringLiteral("("))));
        Fail(name, QStringLiteral("%1 kann hier nicht stehen.").arg(Quoted(name.text)));
    }
    if (const auto found = procedureByKey_.find(key); found != procedureByKey_.end()) {
        const Procedure& p = program_.procedures[static_cast<std::size_t>(*found)];
        if (p.parameters == 0 && p.returnsValue) {
            std::vector<Value> none;
            EmitCall(*found, none, true);
            return Value{};
        }
        Fail(name, QStringLiteral("%1 ist eine Prozedur; im Ausdruck so: %1(…).").arg(Quoted(p.name)));
    }
    QString hint = ExponentHint(code_, name.column);
    if (hint.isEmpty())
        hint = WordHint(code_, name.column);
    if (hint.isEmpty() && scopeHintsLeft_-- > 0)
        hint = ScopeHint(name.text, program_.procedures, scope_->procedure);
    const QString suggestion = hint.isEmpty() ? Suggest(name.text, false) : hint;
    Fail(name, QStringLiteral("Unbekannter Name %1").arg(Quoted(name.text)) +
                   (suggestion.isEmpty() ? QStringLiteral(".") : suggestion));
}

void Checker::EmitCall(int procedure, std::vector<Value>& arguments, bool wantsValue)
{
    // The values computed on the stack are bound last first; then those that need no stack, read
    // from their slots and constants only now, after any call among the arguments has returned
    // (which binds its own arguments in the same place).
    for (std::size_t k = arguments.size(); k-- > 0;)
        if (!arguments[k].Pending() || arguments[k].kind == Value::Kind::WholeOfLocal)
            Emit(Instruction{.op = Op::ArgPop, .arg = static_cast<std::uint8_t>(k)});
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const Value& v = arguments[k];
        const auto arg = static_cast<std::uint8_t>(k);
        switch (v.kind) {
        case Value::Kind::Stack:
            break;
        case Value::Kind::Constant:
            Emit(Instruction{.op = Op::ArgConst, .arg = arg, .a = Constant(v.number)});
            break;
        case Value::Kind::Local:
            Emit(Instruction{.op = Op::ArgLocal, .arg = arg, .a = v.a});
            break;
        case Value::Kind::Fused:
            Emit(Instruction{.op = v.shape == Op::LocalConst   ? Op::ArgLocalConst
                                   : v.shape == Op::ConstLocal ? Op::ArgConstLocal
                                                               : Op::ArgLocalLocal,
                             .sub = v.sub,
                             .arg = arg,
                             .a = v.a,
                             .b = v.b});
            break;
        case Value::Kind::WholeOfLocal:
            break;  // on the stack already (see Arguments)
        }
    }
    Emit(Op::Call, procedure, wantsValue ? 1 : 0);
}

// Both public ways in: without and with the window's background list.
CheckResult CheckWith(const QString& source, const FigureCatalog* figures, const QStringList* backgrounds)
{
    Checker checker(figures);
    if (backgrounds)
        checker.KnowBackgrounds(*backgrounds);
    CheckResult result = checker.Check(source);
    if constexpr (kVerifyPrograms) {
        if (result.Ok()) {
            const QString problem = VerifyProgram(result.program, figures ? static_cast<int>(figures->Names().size()) : 0);
            if (!problem.isEmpty())
                qFatal("The checker made an unsound program: %s", qPrintable(problem));
        }
    }
    return result;
}

}  // namespace

CheckResult CheckProgram(const QString& source, const FigureCatalog* figures)
{
    return CheckWith(source, figures, nullptr);
}

CheckResult CheckProgram(const QString& source, const FigureCatalog* figures, const QStringList& backgrounds)
{
    return CheckWith(source, figures, &backgrounds);
}

QString BackgroundChoices(const QStringList& names)
{
    return names.join(QStringLiteral(", "));
}

QString OutOfRange(const QString& what, long double value, int low, int high)
{
    return QStringLiteral("%1 liegt zwischen %2 und %3, nicht bei %4.").arg(what).arg(low).arg(high).arg(FormatNumber(value));
}

int ValuesOf(const std::vector<OutputPart>& line)
{
    return static_cast<int>(std::count_if(line.begin(), line.end(), [](const OutputPart& p) { return p.value; }));
}

QString FormatNumber(long double value)
{
    if (std::isnan(value))
        return QStringLiteral("keine Zahl");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("unendlich") : QStringLiteral("-unendlich");
    const double d = static_cast<double>(value);
    if (std::isinf(d)) {
        // An extended value beyond any double, as a message may quote it.
        char digits[64];
        std::snprintf(digits, sizeof digits, "%.15Lg", value);
        return QString::fromLatin1(digits).replace(u'.', u',');
    }
    if (d == 0)
        return QStringLiteral("0");  // no "-0"
    // 15 significant digits, as the language writes numbers: without an exponent (which it
    // cannot read) from 10^-15 to below 10^21, so 20! reads 2432902008176640000.
    QString text = QString::number(d, 'g', 15);
    if (text.contains(u'e')) {
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(d))));
        if (exponent >= -15 && exponent < 21) {
            text = QString::number(d, 'f', std::max(0, 14 - exponent));
            if (text.contains(u'.')) {
                while (text.endsWith(u'0'))
                    text.chop(1);
                if (text.endsWith(u'.'))
                    text.chop(1);
            }
        }
    }
    text.replace(u'.', u',');
    return text;
}
