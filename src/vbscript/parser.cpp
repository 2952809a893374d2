#include "parser.h"

#include "builtins.h"
#include "convert.h"
#include "lexer.h"
#include "localeformat.h"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <optional>

using namespace Qt::StringLiterals;

namespace kiv::vbscript {

namespace {

// Thrown inside the parser only, and caught by parse(): a parse error ends the whole parse.
struct ParseFailure
{
    ScriptError error;
};

[[noreturn]] void fail(int number, qint32 offset, QString description = {})
{
    ScriptError error = ScriptError::make(number, std::move(description));
    error.compile = true;
    error.offset = offset;
    throw ParseFailure {std::move(error)};
}

struct Scope
{
    Procedure* procedure = nullptr; // null for the global code and a class's own scope
    Scope* classScope = nullptr; // a method's class: its variables and members come before the globals
    ClassDef* classDef = nullptr; // the class whose members this scope holds
    QHash<qint32, Symbol*> names; // by the name's number in the name table
    std::vector<Symbol*> pending; // names used but not declared in this scope
};

class Parser
{
public:
    Parser(Tokens& tokens, ProgramData& program, OuterScope* outer = nullptr)
        : m_t(tokens.tokens)
        , m_names(tokens.names)
        , m_literals(tokens.literals)
        , m_program(program)
        , m_outer(outer)
    {
    }
    ~Parser() { unlist(); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // program -> block End
    void run()
    {
        if (!m_outer) {
            Symbol* err = declare(m_global, m_names.intern(u"Err"), 0);
            err->kind = Symbol::Global;
            err->slot = m_program.globalCount++;
            m_program.errSlot = err->slot;
        }
        findProcedures();
        m_scope = &m_global;
        parseStatements(m_program.main, 0);
        if (cur().kind != Tok::End)
            unexpected();
        resolve();
        for (NameExpr* node : m_nameNodes)
            if (node)
                node->takeSlot();
    }

    // evalprogram -> expr End
    void runExpression()
    {
        m_scope = &m_global;
        m_program.expression = parseExpression();
        while (accept(Tok::Newline)) { }
        if (cur().kind != Tok::End)
            fail(errors::ExpectedEndOfStatement, cur().offset);
        resolve();
        for (NameExpr* node : m_nameNodes)
            if (node)
                node->takeSlot();
    }

    QHash<qint32, Symbol*> globalNames() { return std::move(m_global.names); }

private:
    const std::vector<Token>& m_t;
    NameTable& m_names;
    const std::vector<QString>& m_literals;
    std::size_t m_p = 0;
    ProgramData& m_program;
    OuterScope* m_outer = nullptr; // set for code compiled while a page runs
    Scope m_global;
    std::vector<std::unique_ptr<Scope>> m_procedureScopes;
    Scope* m_scope = nullptr;
    int m_forDepth = 0, m_doDepth = 0, m_lineIf = 0;
    // Brackets, signs or blocks nested thousands deep, or one expression of thousands of operators, would
    // make this parser and the evaluator recurse past a thread's stack: such a source is refused.
    static constexpr int kMaxNesting = 256;
    static constexpr int kMaxOperators = 1024;
    int m_nesting = 0, m_operators = 0;
    class Nested
    {
    public:
        Nested(Parser& parser, qint32 at)
            : m_parser(parser)
        {
            if (++m_parser.m_nesting > kMaxNesting)
                fail(errors::OutOfStackSpace, at);
        }
        ~Nested() { --m_parser.m_nesting; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        Parser& m_parser;
    };
    // Every name and call node made, for the passes after names are resolved; a node dropped while the parser
    // reads on clears its entry (a deque, so that entries stay where they are).
    std::deque<NameExpr*> m_nameNodes;
    std::deque<CallExpr*> m_callNodes;
    void listName(NameExpr* node) { node->listed = &m_nameNodes.emplace_back(node); }
    void listCall(CallExpr* node) { node->listed = &m_callNodes.emplace_back(node); }
    // The nodes outlive the lists: they no longer point into them.
    void unlist()
    {
        for (NameExpr* node : m_nameNodes)
            if (node)
                node->listed = nullptr;
        for (CallExpr* node : m_callNodes)
            if (node)
                node->listed = nullptr;
    }
    // The definition each `Sub`, `Function` and `Class` token starts, found before the code is read; a name
    // defined twice keeps the last definition.
    QHash<std::size_t, int> m_procedureAt;
    QHash<std::size_t, ClassDef*> m_classAt;
    QHash<qint32, ClassDef*> m_classes;
    std::vector<Symbol*> m_withHolders; // the hidden variables of the open With blocks, innermost last
    bool m_inProperty = false;
    QString m_lowered;

    // ---- tokens -------------------------------------------------------------------------------------
    const Token& cur() const { return m_t[m_p]; }
    const Token& peek(std::size_t ahead = 1) const { return m_t[std::min(m_p + ahead, m_t.size() - 1)]; }
    bool isKw(Kw k) const { return cur().kind == Tok::Name && cur().keyword == k; }
    // A name the source may give a variable or procedure: no keyword, or one that is not reserved.
    static bool isName(const Token& token) { return token.kind == Tok::Name && !token.reserved; }
    bool is(Tok k) const { return cur().kind == k; }
    bool accept(Tok k)
    {
        if (!is(k))
            return false;
        ++m_p;
        return true;
    }
    bool acceptKw(Kw k)
    {
        if (!isKw(k))
            return false;
        ++m_p;
        return true;
    }
    // A name as this token writes it (the name table keeps the first spelling only).
    QString written(const Token& token) const
    {
        const QString& source = m_program.source;
        qsizetype end = token.offset;
        while (end < source.size() && (source[end].isLetterOrNumber() || source[end] == u'_'))
            ++end;
        return source.mid(token.offset, end - token.offset);
    }
    [[noreturn]] void unexpected() const
    {
        if (isKw(Kw::GoTo))
            fail(errors::NotSupported, cur().offset, u"not supported: "_s + written(cur()));
        fail(errors::SyntaxError, cur().offset);
    }
    void expect(Tok k, int number)
    {
        if (!accept(k))
            fail(number, cur().offset);
    }
    void expectKw(Kw k, int number)
    {
        if (!acceptKw(k))
            fail(number, cur().offset);
    }
    // A block's `End …` may follow a statement on its line without a colon: `x = 1 End Sub`.
    bool atBlockEnd() const
    {
        if (!isKw(Kw::End) || peek().kind != Tok::Name)
            return false;
        const Kw next = peek().keyword;
        return next == Kw::Sub || next == Kw::Function || next == Kw::Property || next == Kw::If || next == Kw::With
            || next == Kw::Class || next == Kw::Select;
    }
    bool atStatementEnd() const
    {
        return is(Tok::Newline) || is(Tok::Colon) || is(Tok::End) || (m_lineIf > 0 && isKw(Kw::Else)) || atBlockEnd();
    }
    void endStatement()
    {
        if (!atStatementEnd())
            fail(errors::ExpectedEndOfStatement, cur().offset);
    }
    qint32 identifier()
    {
        if (!isName(cur())) {
            if (is(Tok::Name))
                unexpected();
            fail(errors::ExpectedIdentifier, cur().offset);
        }
        return m_t[m_p++].index;
    }

    // ---- names --------------------------------------------------------------------------------------
    Symbol* newSymbol(qint32 name)
    {
        Symbol& symbol = m_program.symbols.emplace_back();
        symbol.name = m_names.spelled(name);
        symbol.nameIndex = name;
        return &symbol;
    }

    Symbol* declare(Scope& scope, qint32 name, qint32 offset, bool redefinable = false)
    {
        const qint32 key = name;
        Symbol* symbol = scope.names.value(key);
        if (symbol && symbol->declared && !(redefinable && symbol->kind == Symbol::Procedure))
            fail(errors::NameRedefined, offset);
        if (!symbol) {
            symbol = newSymbol(name);
            scope.names.insert(key, symbol);
        }
        symbol->declared = true;
        return symbol;
    }

    // The symbol takes the place and meaning of another: a global from a procedure, a name of the page from
    // code compiled as it runs.
    static void adopt(Symbol& symbol, const Symbol& from)
    {
        symbol.kind = from.kind;
        symbol.slot = from.slot;
        symbol.builtin = from.builtin;
        symbol.procedure = from.procedure;
        symbol.constant = from.constant;
        symbol.declared = from.declared;
    }

    // A new global: a slot of the page's globals, or of the run's own for code compiled as it runs.
    void makeGlobal(Symbol& symbol, const QString& lowerName)
    {
        if (m_outer) {
            adopt(symbol, *m_outer->newGlobal(lowerName));
            return;
        }
        symbol.kind = Symbol::Global;
        symbol.slot = m_program.globalCount++;
    }

    // A variable declared by Dim (or a parameter) in the current scope.
    Symbol* declareVariable(qint32 name, qint32 offset)
    {
        Symbol* symbol = declare(*m_scope, name, offset);
        if (ClassDef* owner = m_scope->classDef) {
            symbol->kind = Symbol::Field;
            symbol->slot = owner->fieldCount++;
        } else if (m_scope->procedure) {
            symbol->kind = Symbol::Local;
            symbol->slot = m_scope->procedure->localCount++;
        } else if (const Symbol* outer = m_outer ? m_outer->find(m_names.lower(name)) : nullptr) {
            adopt(*symbol, *outer); // Dim of a name the page has: the same variable
        } else {
            makeGlobal(*symbol, m_names.lower(name));
        }
        return symbol;
    }

    Symbol* reference(qint32 name, bool assigned)
    {
        const qint32 key = name;
        Symbol* symbol = m_scope->names.value(key);
        if (!symbol) {
            symbol = newSymbol(name);
            m_scope->names.insert(key, symbol);
            m_scope->pending.push_back(symbol);
        }
        symbol->assigned = symbol->assigned || assigned;
        return symbol;
    }

    // The name in lower case, in a buffer that serves every name in turn: resolving a page's names allocates
    // once, not once a name.
    const QString& lowered(qint32 index)
    {
        const QString& spelled = m_names.spelled(index);
        m_lowered.resize(spelled.size());
        QChar* out = m_lowered.data();
        for (qsizetype i = 0; i < spelled.size(); ++i) {
            const char16_t c = spelled[i].unicode();
            if (c >= 0x80) { // names hold ASCII only, but a bracketed one may hold anything
                m_lowered = spelled.toLower();
                return m_lowered;
            }
            out[i] = QChar((c >= u'A' && c <= u'Z') ? c + 32 : c);
        }
        return m_lowered;
    }

    void resolveGlobal(Symbol* symbol)
    {
        if (symbol->kind != Symbol::Unresolved)
            return;
        const QString& key = lowered(symbol->nameIndex);
        if (const Symbol* outer = m_outer ? m_outer->find(key) : nullptr) {
            adopt(*symbol, *outer);
        } else if (const Builtin* builtin = findBuiltin(key)) {
            symbol->kind = Symbol::BuiltinFunction;
            symbol->builtin = builtin;
        } else if (auto constant = findConstant(key)) {
            symbol->kind = Symbol::Constant;
            symbol->constant = *constant;
        } else {
            makeGlobal(*symbol, key);
        }
    }

    void resolve()
    {
        for (Symbol* symbol : m_global.pending)
            resolveGlobal(symbol);
        for (auto& scope : m_procedureScopes) {
            for (Symbol* symbol : scope->pending) {
                if (symbol->kind != Symbol::Unresolved)
                    continue;
                const qint32 index = symbol->nameIndex;
                if (Symbol* member = scope->classScope ? scope->classScope->names.value(index) : nullptr;
                    member && member->kind != Symbol::Unresolved) {
                    adopt(*symbol, *member);
                    symbol->declared = true;
                    continue;
                }
                Symbol* global = m_global.names.value(index);
                const QString key = global ? QString() : m_names.lower(index);
                if (!global && symbol->assigned && scope->procedure && (!m_program.optionExplicit || symbol->redimmed)
                    && !findBuiltin(key) && !findConstant(key)) {
                    symbol->kind = Symbol::Local;
                    symbol->slot = scope->procedure->localCount++;
                    symbol->declared = symbol->declared || symbol->redimmed;
                    continue;
                }
                if (!global) {
                    global = newSymbol(index);
                    m_global.names.insert(index, global);
                    resolveGlobal(global);
                }
                adopt(*symbol, *global);
            }
        }
        // each procedure keeps its names for code compiled inside it as it runs
        for (auto& scope : m_procedureScopes) {
            if (!scope->procedure)
                continue;
            for (auto it = scope->names.cbegin(); it != scope->names.cend(); ++it)
                scope->procedure->names.insert(m_names.lower(it.key()), it.value());
        }
        if (m_outer)
            return; // its globals are the page's and the run's
        m_program.globalDeclared.assign(static_cast<std::size_t>(m_program.globalCount), false);
        for (auto it = m_global.names.cbegin(); it != m_global.names.cend(); ++it) {
            if (it.value()->kind == Symbol::Global)
                m_program.globalDeclared[static_cast<std::size_t>(it.value()->slot)] = it.value()->declared;
        }
        if (m_program.optionExplicit) {
            for (NameExpr* node : m_nameNodes)
                if (node)
                    node->checkDefined = node->symbol->kind == Symbol::Global && !node->symbol->declared;
            for (CallExpr* node : m_callNodes)
                if (node)
                    node->checkDefined = node->symbol->kind == Symbol::Global && !node->symbol->declared;
        }
    }

    // Procedures are known before any code is read, so a call may come before the Sub it calls.
    // Classes too, so that `New` may name a class defined further down; a class's own procedures are its
    // members, not global names.
    void findProcedures()
    {
        bool lineStart = true;
        bool inClass = false;
        for (std::size_t i = 0; i + 1 < m_t.size(); ++i) {
            const Token& token = m_t[i];
            if (token.kind == Tok::Newline || token.kind == Tok::Colon) {
                lineStart = true;
                continue;
            }
            const bool keyword = token.kind == Tok::Name && !token.bracketed;
            if (lineStart && keyword && (token.keyword == Kw::Public || token.keyword == Kw::Private))
                continue;
            if (keyword && token.keyword == Kw::End && m_t[i + 1].kind == Tok::Name && m_t[i + 1].keyword == Kw::Class)
                inClass = false;
            if (lineStart && keyword && token.keyword == Kw::Class && !inClass && isName(m_t[i + 1])) {
                inClass = true;
                auto definition = std::make_unique<ClassDef>();
                definition->name = m_names.spelled(m_t[i + 1].index);
                if (m_classes.contains(m_t[i + 1].index))
                    fail(errors::NameRedefined, m_t[i + 1].offset);
                m_classes.insert(m_t[i + 1].index, definition.get());
                m_classAt.insert(i, definition.get());
                m_program.classes.push_back(std::move(definition));
            }
            if (lineStart && !inClass && keyword && (token.keyword == Kw::Sub || token.keyword == Kw::Function)
                && isName(m_t[i + 1])) {
                auto procedure = std::make_unique<Procedure>();
                procedure->name = m_names.spelled(m_t[i + 1].index);
                procedure->isFunction = token.keyword == Kw::Function;
                procedure->compiledAtRunTime = m_outer != nullptr;
                Symbol* symbol = declare(m_global, m_t[i + 1].index, m_t[i + 1].offset, true);
                symbol->kind = Symbol::Procedure;
                symbol->slot = static_cast<int>(m_program.procedures.size());
                symbol->procedure = procedure.get();
                m_procedureAt.insert(i, symbol->slot);
                m_program.procedures.push_back(std::move(procedure));
            }
            lineStart = false;
        }
    }

    // ---- statements ---------------------------------------------------------------------------------

    // Reads statements up to one that ends the enclosing block (Else, End, Next, Loop, Wend, Case) or the
    // end of the source; the caller checks which one it is.
    // block -> {statement (Newline | ':')}, up to Else | ElseIf | End | Next | Loop | Wend | Case
    void parseStatements(Block& block, int)
    {
        const Nested nested(*this, cur().offset);
        for (;;) {
            while (accept(Tok::Newline) || accept(Tok::Colon)) { }
            if (is(Tok::End))
                return;
            if (is(Tok::Name)
                && (cur().keyword == Kw::Else || cur().keyword == Kw::ElseIf || cur().keyword == Kw::End
                    || cur().keyword == Kw::Next || cur().keyword == Kw::Loop || cur().keyword == Kw::Wend
                    || cur().keyword == Kw::Case))
                return;
            m_operators = 0;
            if (StmtPtr statement = parseStatement())
                block.statements.push_back(std::move(statement));
            endStatement();
        }
    }

    template<typename T> std::unique_ptr<T, NodeDeleter> make(qint32 offset)
    {
        std::unique_ptr<T, NodeDeleter> node(m_program.nodes.make<T>());
        node->offset = offset;
        return node;
    }

    // statement -> Dim… | ReDim… | Const… | If… | For… | Do… | While… | Select… | Sub… | Exit… | On… | Call… | exprstat
    StmtPtr parseStatement()
    {
        const Token& token = cur();
        const qint32 at = token.offset;
        if (token.kind == Tok::Dot && !m_withHolders.empty())
            return parseExpressionStatement();
        if (token.kind != Tok::Name)
            fail(errors::ExpectedStatement, at);
        if (token.bracketed)
            return parseExpressionStatement();
        switch (token.keyword) {
        case Kw::None:
        case Kw::Step:
        case Kw::Error:
        case Kw::Explicit:
        case Kw::Default:
        case Kw::Me:
            return parseExpressionStatement();
        case Kw::Class:
            ++m_p;
            parseClass(at);
            return nullptr;
        case Kw::With:
            ++m_p;
            return parseWith(at);
        case Kw::Property: // outside a class, `Property Get` is no statement and `Property = 1` no assignment
            fail(errors::SyntaxError, at);
        case Kw::Dim:
            ++m_p;
            return parseDim(at);
        case Kw::Public:
        case Kw::Private:
            ++m_p;
            if (isKw(Kw::Sub) || isKw(Kw::Function)) {
                parseProcedure();
                return nullptr;
            }
            if (isKw(Kw::Const)) {
                ++m_p;
                parseConst();
                return nullptr;
            }
            if (isKw(Kw::Property) || isKw(Kw::Class)) {
                if (isKw(Kw::Class)) {
                    ++m_p;
                    parseClass(at);
                    return nullptr;
                }
                fail(errors::SyntaxError, at);
            }
            if (m_scope->procedure)
                fail(errors::SyntaxError, at);
            return parseDim(at);
        case Kw::ReDim:
            ++m_p;
            return parseReDim(at);
        case Kw::Const:
            ++m_p;
            parseConst();
            return nullptr;
        case Kw::Option:
            ++m_p;
            expectKw(Kw::Explicit, errors::SyntaxError);
            m_program.optionExplicit = true;
            return nullptr;
        case Kw::If:
            ++m_p;
            return parseIf(at);
        case Kw::For:
            ++m_p;
            return acceptKw(Kw::Each) ? parseForEach(at) : parseFor(at);
        case Kw::Do:
            ++m_p;
            return parseDo(at);
        case Kw::While:
            ++m_p;
            return parseWhile(at);
        case Kw::Select:
            ++m_p;
            return parseSelect(at);
        case Kw::Sub:
        case Kw::Function:
            parseProcedure();
            return nullptr;
        case Kw::Exit:
            ++m_p;
            return parseExit(at);
        case Kw::On:
            ++m_p;
            return parseOnError(at);
        case Kw::Call: {
            ++m_p;
            auto statement = make<CallStmt>(at);
            ExprPtr target = parsePostfix(false);
            // Call (f) (x): the name in brackets, its arguments after a space
            if (is(Tok::LParen) && dynamic_cast<ParenExpr*>(target.get())) {
                auto index = make<IndexExpr>(cur().offset);
                index->base = std::move(target);
                index->args = parseArguments();
                target = std::move(index);
            }
            statement->call = called(std::move(target));
            if (!dynamic_cast<NameExpr*>(statement->call.get()) && !dynamic_cast<CallExpr*>(statement->call.get())
                && !dynamic_cast<MemberExpr*>(statement->call.get())
                && !dynamic_cast<IndexExpr*>(statement->call.get()))
                fail(errors::SyntaxError, at);
            return statement;
        }
        case Kw::Set: {
            ++m_p;
            auto statement = make<AssignStmt>(at);
            statement->set = true;
            statement->target = parseTarget();
            expect(Tok::Eq, errors::ExpectedEquals);
            statement->value = parseExpression();
            return statement;
        }
        case Kw::Let: {
            ++m_p;
            auto statement = make<AssignStmt>(at);
            statement->target = parseTarget();
            expect(Tok::Eq, errors::ExpectedEquals);
            statement->value = parseExpression();
            statement->findSelfAppend();
            return statement;
        }
        case Kw::Erase: {
            ++m_p;
            auto statement = make<EraseStmt>(at);
            statement->variable = nameNode(identifier(), true, at);
            return statement;
        }
        case Kw::Randomize: {
            ++m_p;
            auto statement = make<RandomizeStmt>(at);
            if (!atStatementEnd())
                statement->seed = parseExpression();
            return statement;
        }
        case Kw::Execute:
        case Kw::ExecuteGlobal: {
            ++m_p;
            auto statement = make<ExecuteStmt>(at);
            statement->global = token.keyword == Kw::ExecuteGlobal;
            statement->text = parseExpression();
            return statement;
        }
        case Kw::Stop: // a breakpoint for a debugger; without one it does nothing
            ++m_p;
            return nullptr;
        default:
            unexpected();
        }
    }

    // A name in brackets is the name: (((f))) is f, and ((f))(x) is f(x).
    ExprPtr called(ExprPtr target)
    {
        auto bare = [](Expr* e) {
            while (auto* paren = dynamic_cast<ParenExpr*>(e))
                e = paren->inner.get();
            return e;
        };
        if (auto* index = dynamic_cast<IndexExpr*>(target.get())) {
            if (auto* name = dynamic_cast<NameExpr*>(bare(index->base.get()))) {
                auto call = make<CallExpr>(name->offset);
                call->symbol = name->symbol;
                call->args = std::move(index->args);
                listCall(call.get());
                return call;
            }
            return target;
        }
        if (dynamic_cast<ParenExpr*>(target.get())) {
            Expr* inner = bare(target.get());
            if (dynamic_cast<NameExpr*>(inner) || dynamic_cast<CallExpr*>(inner) || dynamic_cast<MemberExpr*>(inner)) {
                auto* paren = dynamic_cast<ParenExpr*>(target.get());
                while (auto* next = dynamic_cast<ParenExpr*>(paren->inner.get()))
                    paren = next;
                return std::move(paren->inner);
            }
        }
        return target;
    }

    // target -> postfix (a variable, an item or a member)
    ExprPtr parseTarget()
    {
        const qint32 at = cur().offset;
        ExprPtr target = parsePostfix(true);
        if (!dynamic_cast<NameExpr*>(target.get()) && !dynamic_cast<CallExpr*>(target.get())
            && !dynamic_cast<MemberExpr*>(target.get()) && !dynamic_cast<IndexExpr*>(target.get()))
            fail(errors::SyntaxError, at);
        return target;
    }

    // exprstat -> target '=' expr | postfix [expr {',' expr}]
    StmtPtr parseExpressionStatement()
    {
        const qint32 at = cur().offset;
        const std::size_t start = m_p;
        std::size_t lastParen = 0;
        ExprPtr target = parsePostfix(true, &lastParen);
        if (accept(Tok::Eq)) {
            auto statement = make<AssignStmt>(at);
            statement->target = std::move(target);
            statement->value = parseExpression();
            statement->findSelfAppend();
            return statement;
        }
        auto statement = make<CallStmt>(at);
        if (atStatementEnd()) {
            // name(a) as a statement passes (a), a value; name(a, b) needs Call
            auto* call = dynamic_cast<CallExpr*>(target.get());
            auto* member = dynamic_cast<MemberExpr*>(target.get());
            ExprList* args = call ? &call->args : member ? &member->args : nullptr;
            if (lastParen != 0 && args) {
                if (args->size() > 1)
                    fail(errors::ParenthesesCallingSub, at);
                if (args->size() == 1) {
                    auto paren = make<ParenExpr>((*args)[0]->offset);
                    paren->inner = std::move((*args)[0]);
                    (*args)[0] = std::move(paren);
                }
            }
            statement->call = std::move(target);
            return statement;
        }
        // A call without parentheses: the arguments follow. A parenthesis the chain took belongs to them:
        // the first one after a blank, else the last one when the chain ends with it. In
        // `f.Open(x).Write "a"` the chain goes on after it, so it is the chain's own.
        if (lastParen != 0) {
            int depth = 0;
            bool spaced = false;
            for (std::size_t i = start; i < m_p; ++i) {
                if (m_t[i].kind == Tok::LParen && depth++ == 0 && m_t[i].spaceBefore) {
                    lastParen = i;
                    spaced = true;
                    break;
                }
                if (m_t[i].kind == Tok::RParen)
                    --depth;
            }
            if (spaced || m_t[m_p - 1].kind == Tok::RParen) {
                m_p = start;
                target = parsePostfix(true, nullptr, lastParen);
            }
        }
        ExprList args;
        do {
            args.push_back(argument());
        } while (accept(Tok::Comma));
        if (auto* name = dynamic_cast<NameExpr*>(target.get())) {
            auto call = make<CallExpr>(name->offset);
            call->symbol = name->symbol;
            call->args = std::move(args);
            listCall(call.get());
            target = std::move(call); // the name node goes, and its entry in the list with it
        } else if (auto* member = dynamic_cast<MemberExpr*>(target.get()); member && member->args.empty()) {
            member->args = std::move(args);
        } else {
            fail(errors::SyntaxError, at);
        }
        statement->call = std::move(target);
        return statement;
    }

    // bounds -> '(' [expr {',' expr}] ')'
    ExprList parseBounds()
    {
        ExprList bounds;
        expect(Tok::LParen, errors::ExpectedOpenParen);
        if (!is(Tok::RParen)) {
            do {
                bounds.push_back(parseExpression());
            } while (accept(Tok::Comma));
        }
        expect(Tok::RParen, errors::ExpectedCloseParen);
        return bounds;
    }

    // dimstat -> (Dim | Public | Private) name [bounds] {',' name [bounds]}
    StmtPtr parseDim(qint32 at)
    {
        auto statement = make<DimStmt>(at);
        do {
            const qint32 nameAt = cur().offset;
            Symbol* symbol = declareVariable(identifier(), nameAt);
            if (is(Tok::LParen)) {
                DimStmt::Item item;
                item.bounds = parseBounds();
                item.variable = symbolNode(symbol, nameAt);
                statement->items.push_back(std::move(item));
            }
        } while (accept(Tok::Comma));
        if (statement->items.empty())
            return nullptr;
        return statement;
    }

    // redimstat -> ReDim [Preserve] name bounds {',' name bounds}
    StmtPtr parseReDim(qint32 at)
    {
        auto statement = make<DimStmt>(at);
        statement->redim = true;
        statement->preserve = acceptKw(Kw::Preserve);
        do {
            const qint32 nameAt = cur().offset;
            DimStmt::Item item;
            item.variable = nameNode(identifier(), true, nameAt);
            // ReDim declares a dynamic array where none of that name is: at the page's level at once, in a
            // procedure once it is known that no global has the name.
            Symbol* named = static_cast<NameExpr*>(item.variable.get())->symbol;
            named->redimmed = true;
            if (!m_scope->procedure && !m_scope->classDef)
                named->declared = true;
            item.bounds = parseBounds();
            if (item.bounds.empty())
                fail(errors::SyntaxError, nameAt);
            statement->items.push_back(std::move(item));
        } while (accept(Tok::Comma));
        return statement;
    }

    // conststat -> [Public | Private] Const name '=' literal {',' name '=' literal}
    void parseConst()
    {
        do {
            const qint32 nameAt = cur().offset;
            const qint32 name = identifier();
            expect(Tok::Eq, errors::ExpectedEquals);
            const qint32 valueAt = cur().offset;
            ExprPtr value = parseExpression();
            auto* literal = dynamic_cast<ConstExpr*>(value.get());
            if (!literal)
                fail(errors::ExpectedLiteralConstant, valueAt);
            Symbol* symbol = declare(*m_scope, name, nameAt);
            symbol->kind = Symbol::Constant;
            symbol->constant = literal->value;
        } while (accept(Tok::Comma));
    }

    // ifstat -> If expr Then (block {ElseIf expr Then block} [Else block] End If | linestats [Else linestats])
    StmtPtr parseIf(qint32 at)
    {
        auto statement = make<IfStmt>(at);
        ExprPtr condition = parseExpression();
        expectKw(Kw::Then, errors::ExpectedThen);
        // colons alone after Then begin the block form as a line end does
        std::size_t ahead = 0;
        while (peek(ahead).kind == Tok::Colon)
            ++ahead;
        if (peek(ahead).kind != Tok::Newline && peek(ahead).kind != Tok::End) {
            // the one-line form: If c Then a : b Else d : e [End If]
            ++m_lineIf;
            Block then;
            parseLineStatements(then);
            statement->branches.emplace_back(std::move(condition), std::move(then));
            if (acceptKw(Kw::Else))
                parseLineStatements(statement->otherwise);
            --m_lineIf;
            return statement;
        }
        Block then;
        parseStatements(then, 0);
        statement->branches.emplace_back(std::move(condition), std::move(then));
        for (;;) {
            if (acceptKw(Kw::ElseIf)) {
                ExprPtr next = parseExpression();
                expectKw(Kw::Then, errors::ExpectedThen);
                Block body;
                if (!is(Tok::Newline) && !is(Tok::Colon)) {
                    // ElseIf c Then statement on its line, still inside the block form
                    StmtPtr one = parseStatement();
                    if (one)
                        body.statements.push_back(std::move(one));
                }
                parseStatements(body, 0);
                statement->branches.emplace_back(std::move(next), std::move(body));
            } else if (acceptKw(Kw::Else)) {
                parseStatements(statement->otherwise, 0);
            } else {
                break;
            }
        }
        expectKw(Kw::End, errors::ExpectedEnd);
        expectKw(Kw::If, errors::ExpectedIf);
        return statement;
    }

    // linestats -> {':'} statement {':' statement} [End If]
    void parseLineStatements(Block& block)
    {
        for (;;) {
            while (accept(Tok::Colon)) { }
            if (isKw(Kw::End) && peek().kind == Tok::Name && peek().keyword == Kw::If) {
                m_p += 2;
                return;
            }
            if (is(Tok::Newline) || is(Tok::End) || isKw(Kw::Else))
                return;
            m_operators = 0;
            if (StmtPtr statement = parseStatement())
                block.statements.push_back(std::move(statement));
            if (accept(Tok::Colon) || atBlockEnd())
                continue;
            if (is(Tok::Newline) || is(Tok::End) || isKw(Kw::Else))
                return;
            fail(errors::ExpectedEndOfStatement, cur().offset);
        }
    }

    // forstat -> For name '=' expr To expr [Step expr] block Next [name]
    StmtPtr parseFor(qint32 at)
    {
        auto statement = make<ForStmt>(at);
        const qint32 nameAt = cur().offset;
        statement->counter = nameNode(identifier(), true, nameAt);
        expect(Tok::Eq, errors::ExpectedEquals);
        statement->from = parseExpression();
        expectKw(Kw::To, errors::ExpectedTo);
        statement->to = parseExpression();
        if (acceptKw(Kw::Step))
            statement->step = parseExpression();
        ++m_forDepth;
        parseStatements(statement->body, 0);
        --m_forDepth;
        expectKw(Kw::Next, errors::ExpectedNext);
        if (isName(cur()))
            ++m_p; // Next i
        return statement;
    }

    // foreachstat -> For Each name In expr block Next [name]
    StmtPtr parseForEach(qint32 at)
    {
        auto statement = make<ForEachStmt>(at);
        const qint32 nameAt = cur().offset;
        statement->element = nameNode(identifier(), true, nameAt);
        expectKw(Kw::In, errors::ExpectedIn);
        statement->collection = parseExpression();
        ++m_forDepth;
        parseStatements(statement->body, 0);
        --m_forDepth;
        expectKw(Kw::Next, errors::ExpectedNext);
        if (isName(cur()))
            ++m_p;
        return statement;
    }

    // dostat -> Do [(While | Until) expr] block Loop [(While | Until) expr]
    StmtPtr parseDo(qint32 at)
    {
        auto statement = make<DoStmt>(at);
        if (isKw(Kw::While) || isKw(Kw::Until)) {
            statement->until = isKw(Kw::Until);
            ++m_p;
            statement->condition = parseExpression();
        }
        ++m_doDepth;
        parseStatements(statement->body, 0);
        --m_doDepth;
        expectKw(Kw::Loop, errors::ExpectedLoop);
        if (isKw(Kw::While) || isKw(Kw::Until)) {
            if (statement->condition)
                fail(errors::ExpectedEndOfStatement, cur().offset);
            statement->until = isKw(Kw::Until);
            ++m_p;
            statement->condition = parseExpression();
            statement->testFirst = false;
        }
        return statement;
    }

    // whilestat -> While expr block Wend
    StmtPtr parseWhile(qint32 at)
    {
        auto statement = make<DoStmt>(at);
        statement->condition = parseExpression();
        statement->isWhileWend = true;
        parseStatements(statement->body, 0); // an Exit Do inside leaves the Do around the While
        expectKw(Kw::Wend, errors::ExpectedWend);
        return statement;
    }

    // selectstat -> Select Case expr {Case test {',' test} block} [Case Else block] End Select
    StmtPtr parseSelect(qint32 at)
    {
        auto statement = make<SelectStmt>(at);
        expectKw(Kw::Case, errors::ExpectedCase);
        statement->subject = parseExpression();
        endStatement();
        while (accept(Tok::Newline) || accept(Tok::Colon)) { }
        while (acceptKw(Kw::Case)) {
            if (acceptKw(Kw::Else)) {
                parseStatements(statement->otherwise, 0);
                break;
            }
            SelectStmt::Case branch;
            // test -> Is compop concat | expr [To expr]
            do {
                SelectStmt::Test test;
                if (acceptKw(Kw::Is)) {
                    test.kind = SelectStmt::Test::Compare;
                    test.op = comparison(cur().kind);
                    if (test.op == Op::Is)
                        fail(errors::SyntaxError, cur().offset);
                    ++m_p;
                    test.first = parseConcat();
                } else {
                    test.first = parseExpression();
                    if (acceptKw(Kw::To)) {
                        test.kind = SelectStmt::Test::Range;
                        test.last = parseExpression();
                    }
                }
                branch.tests.push_back(std::move(test));
            } while (accept(Tok::Comma));
            parseStatements(branch.body, 0);
            statement->cases.push_back(std::move(branch));
        }
        expectKw(Kw::End, errors::ExpectedEnd);
        expectKw(Kw::Select, errors::ExpectedSelect);
        return statement;
    }

    static Op comparison(Tok kind)
    {
        switch (kind) {
        case Tok::Eq:
            return Op::Eq;
        case Tok::Ne:
            return Op::Ne;
        case Tok::Lt:
            return Op::Lt;
        case Tok::Gt:
            return Op::Gt;
        case Tok::Le:
            return Op::Le;
        case Tok::Ge:
            return Op::Ge;
        default:
            return Op::Is;
        }
    }

    // exitstat -> Exit (For | Do | Sub | Function)
    StmtPtr parseExit(qint32 at)
    {
        auto statement = make<ExitStmt>(at);
        if (acceptKw(Kw::For)) {
            if (m_forDepth == 0)
                fail(errors::InvalidExit, at);
            statement->flow = Flow::ExitFor;
        } else if (acceptKw(Kw::Do)) {
            if (m_doDepth == 0)
                fail(errors::InvalidExit, at);
            statement->flow = Flow::ExitDo;
        } else if (acceptKw(Kw::Sub)) {
            if (!m_scope->procedure || m_scope->procedure->isFunction || m_inProperty)
                fail(errors::InvalidExit, at);
            statement->flow = Flow::ExitProcedure;
        } else if (acceptKw(Kw::Function)) {
            if (!m_scope->procedure || !m_scope->procedure->isFunction || m_inProperty)
                fail(errors::InvalidExit, at);
            statement->flow = Flow::ExitProcedure;
        } else if (acceptKw(Kw::Property)) {
            if (!m_inProperty)
                fail(errors::InvalidExit, at);
            statement->flow = Flow::ExitProcedure;
        } else {
            fail(errors::SyntaxError, cur().offset);
        }
        return statement;
    }

    // onerrorstat -> On Error (Resume Next | GoTo 0)
    StmtPtr parseOnError(qint32 at)
    {
        expectKw(Kw::Error, errors::SyntaxError);
        auto statement = make<OnErrorStmt>(at);
        if (acceptKw(Kw::Resume)) {
            expectKw(Kw::Next, errors::SyntaxError);
            return statement;
        }
        if (acceptKw(Kw::GoTo) && is(Tok::Integer) && cur().integer == 0) {
            ++m_p;
            statement->resumeNext = false;
            return statement;
        }
        fail(errors::NotSupported, at, u"not supported: On Error GoTo a label"_s);
    }

    // procedure -> (Sub | Function) name ['(' [param {',' param}] ')'] block End (Sub | Function)
    void parseProcedure()
    {
        const bool isFunction = isKw(Kw::Function);
        const qint32 at = cur().offset;
        const std::size_t token = m_p;
        ++m_p;
        if (m_scope->procedure)
            fail(errors::SyntaxError, at);
        const qint32 name = identifier();
        // Procedures are declared by a first pass over the statements that begin a line; one that
        // stands anywhere else (after "If … Then" on the same line) is none.
        const auto slot = m_procedureAt.constFind(token);
        if (slot == m_procedureAt.cend())
            fail(errors::SyntaxError, at);
        Procedure* procedure = m_program.procedures[static_cast<std::size_t>(*slot)].get();
        parseProcedureBody(*procedure, name, nullptr, at);
        expectKw(isFunction ? Kw::Function : Kw::Sub, isFunction ? errors::ExpectedFunction : errors::ExpectedSub);
    }

    // The parameters and the body up to its End; the caller reads the word after End. A Function's name is
    // its result inside it.
    // params -> ['(' [param {',' param}] ')']
    void parseProcedureBody(Procedure& procedure, qint32 name, Scope* classScope, qint32 at)
    {
        auto scope = std::make_unique<Scope>();
        scope->procedure = &procedure;
        scope->classScope = classScope;
        m_scope = scope.get();
        if (accept(Tok::LParen)) {
            if (!is(Tok::RParen)) {
                // param -> [ByVal | ByRef] name ['(' ')']
                do {
                    bool byRef = true;
                    if (acceptKw(Kw::ByVal))
                        byRef = false;
                    else
                        acceptKw(Kw::ByRef);
                    const qint32 paramAt = cur().offset;
                    declareVariable(identifier(), paramAt);
                    if (accept(Tok::LParen))
                        expect(Tok::RParen, errors::ExpectedCloseParen);
                    procedure.byRef.push_back(byRef);
                } while (accept(Tok::Comma));
            }
            expect(Tok::RParen, errors::ExpectedCloseParen);
        }
        if (procedure.isFunction) {
            Symbol* result = declareVariable(name, at);
            procedure.resultSlot = result->slot;
        }
        endStatement();
        const int outerFor = m_forDepth, outerDo = m_doDepth;
        const auto outerWith = std::exchange(m_withHolders, {});
        m_forDepth = m_doDepth = 0;
        parseStatements(procedure.body, 0);
        m_forDepth = outerFor;
        m_doDepth = outerDo;
        m_withHolders = outerWith;
        expectKw(Kw::End, errors::ExpectedEnd);
        m_procedureScopes.push_back(std::move(scope));
        m_scope = classScope ? classScope : &m_global;
    }

    // ---- classes ------------------------------------------------------------------------------------

    // The member of that name, made on its first mention: a Get, Let and Set of one property share it.
    int member(ClassDef& owner, Scope& scope, qint32 name, qint32 at)
    {
        Symbol* symbol = scope.names.value(name);
        if (symbol && symbol->kind == Symbol::Member)
            return symbol->slot;
        if (symbol && symbol->declared)
            fail(errors::NameRedefined, at);
        symbol = declare(scope, name, at);
        symbol->kind = Symbol::Member;
        symbol->slot = static_cast<int>(owner.members.size());
        ClassMember& added = owner.members.emplace_back();
        added.name = m_names.spelled(name);
        owner.byName.insert(m_names.lower(name), symbol->slot);
        return symbol->slot;
    }

    // classstat -> Class name {member} End Class
    // member -> [Public [Default] | Private | Dim] (variables | Sub… | Function… | Property (Get | Let | Set)…)
    void parseClass(qint32 at)
    {
        if (m_scope != &m_global)
            fail(errors::SyntaxError, at);
        const std::size_t token = m_p - 1;
        identifier();
        ClassDef* owner = m_classAt.value(token);
        if (!owner)
            fail(errors::SyntaxError, at);
        auto scope = std::make_unique<Scope>();
        scope->classDef = owner;
        Scope* classScope = scope.get();
        m_procedureScopes.push_back(std::move(scope));
        m_scope = classScope;
        endStatement();
        for (;;) {
            while (accept(Tok::Newline) || accept(Tok::Colon)) { }
            if (isKw(Kw::End))
                break;
            if (is(Tok::End))
                fail(errors::ExpectedEnd, cur().offset);
            const qint32 memberAt = cur().offset;
            bool isPublic = true, visible = false, isDefault = false;
            if (isKw(Kw::Public) || isKw(Kw::Private)) {
                isPublic = isKw(Kw::Public);
                visible = true;
                ++m_p;
                if (isPublic && acceptKw(Kw::Default))
                    isDefault = true;
            } else if (acceptKw(Kw::Dim)) {
                visible = true;
            }
            m_operators = 0;
            if (isKw(Kw::Sub) || isKw(Kw::Function) || isKw(Kw::Property)) {
                parseMember(*owner, *classScope, isPublic, isDefault);
            } else if (isKw(Kw::Const) && !isDefault) {
                ++m_p;
                parseConst();
            } else if (visible && !isDefault) {
                parseFields(*owner, isPublic);
            } else {
                fail(errors::ExpectedStatement, memberAt);
            }
            endStatement();
        }
        expectKw(Kw::End, errors::ExpectedEnd);
        if (!acceptKw(Kw::Class))
            fail(errors::SyntaxError, cur().offset);
        m_scope = &m_global;
    }

    // fields -> name [bounds] {',' name [bounds]}
    void parseFields(ClassDef& owner, bool isPublic)
    {
        do {
            const qint32 nameAt = cur().offset;
            const qint32 name = identifier();
            Symbol* symbol = declareVariable(name, nameAt);
            ClassMember& added = owner.members.emplace_back();
            added.name = m_names.spelled(name);
            added.isPublic = isPublic;
            added.field = symbol->slot;
            owner.byName.insert(m_names.lower(name), static_cast<int>(owner.members.size()) - 1);
            if (is(Tok::LParen))
                owner.fieldArrays.emplace_back(symbol->slot, parseBounds());
        } while (accept(Tok::Comma));
    }

    // A Sub, Function or Property of the class.
    void parseMember(ClassDef& owner, Scope& scope, bool isPublic, bool isDefault)
    {
        const qint32 at = cur().offset;
        Kw kind = cur().keyword;
        ++m_p;
        if (kind == Kw::Property) {
            if (!isKw(Kw::Get) && !isKw(Kw::Let) && !isKw(Kw::Set))
                fail(errors::SyntaxError, cur().offset);
            kind = cur().keyword;
            ++m_p;
            if (isDefault && kind != Kw::Get)
                fail(errors::SyntaxError, at);
        }
        const qint32 nameAt = cur().offset;
        const qint32 name = identifier();
        const int index = member(owner, scope, name, nameAt);
        auto procedure = std::make_unique<Procedure>();
        procedure->name = m_names.spelled(name);
        procedure->owner = &owner;
        procedure->compiledAtRunTime = m_outer != nullptr;
        procedure->isFunction = kind == Kw::Function || kind == Kw::Get;
        Procedure* made = procedure.get();
        m_program.procedures.push_back(std::move(procedure));
        ClassMember& entry = owner.members[static_cast<std::size_t>(index)];
        const Procedure** place = kind == Kw::Get ? &entry.get
            : kind == Kw::Let                     ? &entry.let
            : kind == Kw::Set                     ? &entry.set
                                                  : &entry.method;
        const bool property = kind == Kw::Get || kind == Kw::Let || kind == Kw::Set;
        if ((property && (entry.method || *place)) || (!property && (entry.get || entry.let || entry.set)))
            fail(errors::NameRedefined, nameAt);
        *place = made;
        entry.isPublic = isPublic;
        if (isDefault) {
            if (owner.defaultMember >= 0 && owner.defaultMember != index)
                fail(errors::SyntaxError, at);
            owner.defaultMember = index;
        }
        if (kind == Kw::Sub) {
            const QString lower = m_names.lower(name);
            if (lower == u"class_initialize"_s)
                owner.initialize = made;
            else if (lower == u"class_terminate"_s)
                owner.terminate = made;
        }
        m_inProperty = property;
        parseProcedureBody(*made, name, &scope, at);
        m_inProperty = false;
        if (property) {
            if (!acceptKw(Kw::Property))
                fail(errors::SyntaxError, cur().offset);
        } else {
            expectKw(kind == Kw::Function ? Kw::Function : Kw::Sub,
                     kind == Kw::Function ? errors::ExpectedFunction : errors::ExpectedSub);
        }
        if ((kind == Kw::Let || kind == Kw::Set) && made->byRef.empty())
            fail(errors::SyntaxError, nameAt); // the assigned value is its last parameter
    }

    // withstat -> With expr block End With
    StmtPtr parseWith(qint32 at)
    {
        auto statement = make<WithStmt>(at);
        statement->object = parseExpression();
        Symbol& holder = m_program.symbols.emplace_back();
        if (m_scope->procedure) {
            holder.kind = Symbol::Local;
            holder.slot = m_scope->procedure->localCount++;
        } else {
            makeGlobal(holder, QString());
        }
        holder.name = u"With"_s;
        holder.declared = true;
        statement->holder = symbolNode(&holder, at);
        m_withHolders.push_back(&holder);
        parseStatements(statement->body, 0);
        m_withHolders.pop_back();
        expectKw(Kw::End, errors::ExpectedEnd);
        if (!acceptKw(Kw::With))
            fail(errors::SyntaxError, cur().offset);
        return statement;
    }

    // ---- expressions --------------------------------------------------------------------------------
    ExprPtr binary(Op op, ExprPtr left, ExprPtr right, qint32 at)
    {
        if (++m_operators > kMaxOperators)
            fail(errors::OutOfStackSpace, at);
        auto node = make<BinaryExpr>(at);
        node->op = op;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // expr -> imp
    ExprPtr parseExpression()
    {
        const Nested nested(*this, cur().offset);
        return parseLevel(ImpLevel);
    }

    // The binary operators by precedence, loosest first; every level joins its operands left to right.
    // Not stands between And and the comparisons: its operand takes the comparisons and all that binds more
    // tightly. "^" binds more tightly still (parsePower).
    //   imp -> eqv {Imp eqv}; eqv -> xor {Eqv xor}; xor -> or {Xor or}; or -> and {Or and};
    //   and -> not {And not}; not -> Not not | comparison;
    //   comparison -> concat {('=' | '<>' | '<' | '>' | '<=' | '>=' | Is) concat}; concat -> additive {'&' additive};
    //   additive -> mod {('+' | '-') mod}; mod -> intdiv {Mod intdiv}; intdiv -> multiplicative {'\' multiplicative};
    //   multiplicative -> power {('*' | '/') power}
    enum Level : quint8
    {
        NoOperator,
        ImpLevel,
        EqvLevel,
        XorLevel,
        OrLevel,
        AndLevel,
        NotLevel,
        ComparisonLevel,
        ConcatLevel,
        AdditiveLevel,
        ModLevel,
        IntDivLevel,
        MultiplicativeLevel,
    };
    struct Infix
    {
        Op op = Op::Add;
        Level level = NoOperator;
    };
    // The binary operator the current token is; NoOperator when it is none.
    Infix infix() const
    {
        const Token& token = cur();
        switch (token.kind) {
        case Tok::Name:
            switch (token.keyword) {
            case Kw::Imp:
                return {Op::Imp, ImpLevel};
            case Kw::Eqv:
                return {Op::Eqv, EqvLevel};
            case Kw::Xor:
                return {Op::Xor, XorLevel};
            case Kw::Or:
                return {Op::Or, OrLevel};
            case Kw::And:
                return {Op::And, AndLevel};
            case Kw::Is:
                return {Op::Is, ComparisonLevel};
            case Kw::Mod:
                return {Op::Mod, ModLevel};
            default:
                return {};
            }
        case Tok::Eq:
        case Tok::Ne:
        case Tok::Lt:
        case Tok::Gt:
        case Tok::Le:
        case Tok::Ge:
            return {comparison(token.kind), ComparisonLevel};
        case Tok::Amp:
            return {Op::Concat, ConcatLevel};
        case Tok::Plus:
            return {Op::Add, AdditiveLevel};
        case Tok::Minus:
            return {Op::Sub, AdditiveLevel};
        case Tok::Backslash:
            return {Op::IntDiv, IntDivLevel};
        case Tok::Star:
            return {Op::Mul, MultiplicativeLevel};
        case Tok::Slash:
            return {Op::Div, MultiplicativeLevel};
        default:
            return {};
        }
    }
    // The operands and operators from the current token on that bind at least as tightly as `loosest`: one
    // loop over the operators instead of a call for every level at every operand.
    ExprPtr parseLevel(Level loosest)
    {
        ExprPtr left;
        if (loosest <= NotLevel && isKw(Kw::Not)) {
            const Nested nested(*this, cur().offset);
            auto node = make<UnaryExpr>(cur().offset);
            ++m_p;
            node->op = Op::Not;
            node->operand = parseLevel(NotLevel);
            left = std::move(node);
        } else {
            left = parsePower();
        }
        for (;;) {
            const Infix next = infix();
            if (next.level == NoOperator || next.level < loosest)
                return left;
            const qint32 at = cur().offset;
            ++m_p;
            left = binary(next.op, std::move(left), parseLevel(static_cast<Level>(next.level + 1)), at);
        }
    }
    ExprPtr parseConcat() { return parseLevel(ConcatLevel); }

    // A sign binds more tightly than "^": -3 ^ 2 is 9, 2 ^ -1 is 0.5.
    // unary -> ('-' | '+') unary | postfix
    ExprPtr parseUnary()
    {
        if (is(Tok::Minus) || is(Tok::Plus)) {
            const Nested nested(*this, cur().offset);
            const bool negate = is(Tok::Minus);
            const qint32 at = cur().offset;
            ++m_p;
            ExprPtr operand = parseUnary();
            if (!negate)
                return operand;
            return negateNode(std::move(operand), at);
        }
        return parsePostfix(false);
    }
    // The negative of a numeric literal as one constant of the literal's own subtype, where there is one: the
    // literal 32768 is a Long, and so is -32768.
    static std::optional<Value> negatedLiteral(const Value& v)
    {
        switch (v.type()) {
        case VarType::Integer:
            return v.integerValue() == -32768 ? Value(32768) : Value::integer(static_cast<qint16>(-v.integerValue()));
        case VarType::Long:
            if (v.longInt() == std::numeric_limits<qint32>::min())
                return std::nullopt;
            return Value(-v.longInt());
        case VarType::Double:
            return Value(-v.doubleValue());
        default:
            return std::nullopt;
        }
    }
    ExprPtr negateNode(ExprPtr operand, qint32 at)
    {
        if (auto* literal = dynamic_cast<ConstExpr*>(operand.get())) {
            if (auto negated = negatedLiteral(literal->value)) {
                literal->value = std::move(*negated);
                literal->offset = at;
                return operand;
            }
        }
        auto node = make<UnaryExpr>(at);
        node->op = Op::Neg;
        node->operand = std::move(operand);
        return node;
    }
    // power -> unary {'^' unary}
    ExprPtr parsePower()
    {
        ExprPtr left = parseUnary();
        while (is(Tok::Caret)) {
            const qint32 at = cur().offset;
            ++m_p;
            left = binary(Op::Pow, std::move(left), parseUnary(), at);
        }
        return left;
    }

    // An argument, or the mark of one left out: f(1, , 3).
    // arg -> [expr]
    ExprPtr argument()
    {
        if (is(Tok::Comma) || is(Tok::RParen) || atStatementEnd()) {
            auto missing = make<ConstExpr>(cur().offset);
            missing->value = Value::missing();
            return missing;
        }
        return parseExpression();
    }

    // args -> '(' [arg {',' arg}] ')'
    ExprList parseArguments()
    {
        ExprList args;
        expect(Tok::LParen, errors::ExpectedOpenParen);
        if (!is(Tok::RParen)) {
            do {
                args.push_back(argument());
            } while (accept(Tok::Comma));
        }
        expect(Tok::RParen, errors::ExpectedCloseParen);
        return args;
    }

    ExprPtr nameNode(qint32 name, bool assigned, qint32 at)
    {
        auto node = make<NameExpr>(at);
        node->symbol = reference(name, assigned);
        listName(node.get());
        return node;
    }
    ExprPtr symbolNode(Symbol* symbol, qint32 at)
    {
        auto node = make<NameExpr>(at);
        node->symbol = symbol;
        listName(node.get());
        return node;
    }

    // A name or literal followed by members and argument lists. `target` marks a name that may be
    // assigned; `lastParen` answers the token index of the last argument list; `stopAt` ends the chain
    // before that token.
    // postfix -> (literal | '(' expr ')' | name [args]) {'.' name [args] | args}
    ExprPtr parsePostfix(bool target, std::size_t* lastParen = nullptr, std::size_t stopAt = 0)
    {
        const Token& token = cur();
        const qint32 at = token.offset;
        ExprPtr node;
        bool isName = false;
        bool withMember = false;
        switch (token.kind) {
        case Tok::Integer: {
            auto literal = make<ConstExpr>(at);
            literal->value = token.integer >= -32768 && token.integer <= 32767 && !token.longLiteral
                ? Value::integer(static_cast<qint16>(token.integer))
                : Value(static_cast<int>(token.integer));
            ++m_p;
            return literal;
        }
        case Tok::Double: {
            auto literal = make<ConstExpr>(at);
            literal->value = Value(token.number);
            ++m_p;
            return literal;
        }
        case Tok::String: {
            auto literal = make<ConstExpr>(at);
            literal->value = Value(m_literals[static_cast<std::size_t>(token.index)]);
            ++m_p;
            return literal;
        }
        case Tok::DateLiteral: {
            // A date literal is read in the United States order whatever the run's locale: #12/31/1999#.
            static const qint32 unitedStates = 1033;
            const LocaleScope literalLocale(&unitedStates);
            auto date = convert::parseDate(m_literals[static_cast<std::size_t>(token.index)]);
            if (!date)
                fail(errors::SyntaxError, at);
            auto literal = make<ConstExpr>(at);
            literal->value = Value::date(*date);
            ++m_p;
            return literal;
        }
        case Tok::LParen: {
            ++m_p;
            auto paren = make<ParenExpr>(at);
            paren->inner = parseExpression();
            expect(Tok::RParen, errors::ExpectedCloseParen);
            node = std::move(paren);
            break;
        }
        case Tok::Name: {
            switch (token.keyword) {
            case Kw::True:
            case Kw::False:
            case Kw::Empty:
            case Kw::Null:
            case Kw::Nothing: {
                if (token.bracketed)
                    break;
                auto literal = make<ConstExpr>(at);
                literal->value = token.keyword == Kw::True ? Value(true)
                    : token.keyword == Kw::False           ? Value(false)
                    : token.keyword == Kw::Null            ? Value::null()
                    : token.keyword == Kw::Nothing         ? Value::nothing()
                                                           : Value();
                ++m_p;
                return literal;
            }
            case Kw::New: {
                ++m_p;
                const qint32 name = identifier();
                auto created = make<NewExpr>(at);
                created->classDef = m_classes.value(name);
                if (!created->classDef && m_outer)
                    created->classDef = m_outer->findClass(m_names.lower(name));
                created->name = m_names.spelled(name);
                return created;
            }
            case Kw::Me:
                ++m_p;
                node = make<MeExpr>(at);
                break;
            default:
                if (token.reserved && !token.bracketed)
                    unexpected();
            }
            if (node)
                break;
            const qint32 name = token.index;
            ++m_p;
            isName = true;
            if (is(Tok::LParen) && m_p != stopAt) {
                if (lastParen)
                    *lastParen = m_p;
                auto call = make<CallExpr>(at);
                call->args = parseArguments();
                // inside a function, its name with arguments is a recursive call, not its result
                Symbol* own = m_scope->procedure ? m_scope->names.value(name) : nullptr;
                if (own && m_scope->procedure->resultSlot == own->slot && own->kind == Symbol::Local)
                    call->symbol
                        = m_scope->classScope ? m_scope->classScope->names.value(name) : m_global.names.value(name);
                else // `x(i) = v` stores into what x holds: it makes no variable, so a host's Session(...) or
                     // Application(...) inside a procedure stays the host's object
                    call->symbol = reference(name, false);
                listCall(call.get());
                node = std::move(call);
            } else {
                node = nameNode(name, target && !is(Tok::Dot) && !is(Tok::LParen), at);
            }
            break;
        }
        case Tok::Dot:
            // `.name` inside With: a member of the held object
            if (m_withHolders.empty())
                fail(errors::SyntaxError, at);
            node = symbolNode(m_withHolders.back(), at);
            withMember = true;
            break;
        default:
            if (token.kind == Tok::Newline || token.kind == Tok::End || token.kind == Tok::Colon)
                fail(errors::ExpectedExpression, at);
            fail(errors::SyntaxError, at);
        }
        (void)isName;
        for (;;) {
            if ((is(Tok::Dot) || is(Tok::LParen)) && ++m_operators > kMaxOperators)
                fail(errors::OutOfStackSpace, cur().offset);
            // inside With, a "." after a blank begins a member of the held object: Response.Write .Name
            if (is(Tok::Dot) && (std::exchange(withMember, false) || !(cur().spaceBefore && !m_withHolders.empty()))) {
                ++m_p;
                if (!is(Tok::Name))
                    fail(errors::ExpectedIdentifier, cur().offset);
                auto member = make<MemberExpr>(cur().offset);
                member->name = m_names.spelled(cur().index);
                ++m_p;
                member->base = std::move(node);
                if (is(Tok::LParen) && m_p != stopAt) {
                    if (lastParen)
                        *lastParen = m_p;
                    member->args = parseArguments();
                }
                node = std::move(member);
            } else if (is(Tok::LParen) && m_p != stopAt && !cur().spaceBefore) {
                if (lastParen)
                    *lastParen = m_p;
                auto index = make<IndexExpr>(cur().offset);
                const bool bracketed = dynamic_cast<ParenExpr*>(node.get()) != nullptr;
                index->base = std::move(node);
                index->args = parseArguments();
                node = bracketed ? called(std::move(index)) : std::move(index);
            } else {
                return node;
            }
        }
    }
};

} // namespace

namespace {

Result<std::shared_ptr<ProgramData>> parseWith(const QString& source, OuterScope* outer, bool expression)
{
    auto tokens = tokenize(source);
    if (!tokens)
        return propagate(tokens);
    auto program = std::make_shared<ProgramData>();
    program->source = source;
    try {
        const NodeArena::Use arena(program->nodes);
        Parser parser(*tokens, *program, outer);
        if (expression)
            parser.runExpression();
        else
            parser.run();
        program->globalNames = parser.globalNames();
    } catch (ParseFailure& failure) {
        return std::unexpected(std::move(failure.error));
    }
    program->names = std::make_unique<NameTable>(std::move(tokens->names));
    return program;
}

} // namespace

Result<std::shared_ptr<ProgramData>> parse(const QString& source)
{
    return parseWith(source, nullptr, false);
}

Result<std::shared_ptr<ProgramData>> parse(const QString& source, OuterScope& outer, bool expression)
{
    return parseWith(source, &outer, expression);
}

} // namespace kiv::vbscript
