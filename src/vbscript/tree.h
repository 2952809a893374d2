#pragma once

#include "engine.h"
#include "lexer.h"
#include "value.h"

#include <QHash>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The compiled tree: expressions and statements that evaluate themselves over a frame. Names are resolved
// once, at compile time, to symbols (a local slot, a global slot, a procedure, a built-in, a constant), so a
// run does no look-up by name.
namespace kiv::vbscript {

struct Frame;
struct Builtin;
struct Procedure;

// The tree's nodes live in large blocks that the program owns: one allocation serves many nodes, and the
// blocks go at once when the program does. A node pointer runs only the node's destructor. The tree's
// vectors (statements, arguments, branches) take their storage from the same blocks, so that a run walks
// memory in the order the source was written instead of hopping between the heap and the blocks.
class NodeArena
{
public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena()
    {
        for (std::byte* block : m_blocks)
            ::operator delete(block);
    }
    template<typename T> T* make()
    {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        return new (allocate(sizeof(T))) T();
    }
    // Storage aligned for any type, freed with the arena.
    void* allocate(std::size_t bytes)
    {
        constexpr std::size_t align = alignof(std::max_align_t);
        const std::size_t size = (bytes + align - 1) / align * align;
        if (size > BlockSize / 4) { // a large array has a block of its own; the one being filled goes on
            m_blocks.push_back(static_cast<std::byte*>(::operator new(size)));
            return m_blocks.back();
        }
        if (m_left < size) {
            m_blocks.push_back(static_cast<std::byte*>(::operator new(BlockSize)));
            m_next = m_blocks.back();
            m_left = BlockSize;
        }
        void* place = m_next;
        m_next += size;
        m_left -= size;
        return place;
    }

    // The arena of the program being compiled on this thread, while a Use of it lasts: the tree's vectors
    // made meanwhile take their storage from it.
    static NodeArena*& current()
    {
        thread_local NodeArena* arena = nullptr;
        return arena;
    }
    class Use
    {
    public:
        explicit Use(NodeArena& arena)
            : m_previous(std::exchange(current(), &arena))
        {
        }
        ~Use() { current() = m_previous; }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        NodeArena* m_previous;
    };

private:
    static constexpr std::size_t BlockSize = std::size_t(64) * 1024;
    std::vector<std::byte*> m_blocks;
    std::byte* m_next = nullptr;
    std::size_t m_left = 0;
};

// The allocator of the tree's vectors: the arena current when the vector was made, else the heap. Storage
// from an arena is given back with the arena only.
template<typename T> struct NodeAllocator
{
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    NodeAllocator() noexcept = default;
    template<typename U>
    NodeAllocator(const NodeAllocator<U>& other) noexcept // NOLINT(google-explicit-constructor): rebinding
        : arena(other.arena)
    {
    }
    T* allocate(std::size_t n)
    {
        return arena ? static_cast<T*>(arena->allocate(n * sizeof(T))) : std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (!arena)
            std::allocator<T>().deallocate(p, n);
    }
    template<typename U> bool operator==(const NodeAllocator<U>& other) const noexcept { return arena == other.arena; }

    NodeArena* arena = NodeArena::current();
};
template<typename T> using NodeVector = std::vector<T, NodeAllocator<T>>;

struct NodeDeleter
{
    template<typename T> void operator()(T* node) const { node->~T(); }
};

struct Symbol
{
    enum Kind : quint8
    {
        Local,
        Global,
        Procedure,
        BuiltinFunction,
        Constant,
        Dynamic, // a global made by code compiled while the page runs (ExecuteGlobal): a slot of the run's own
        Field, // a variable of the class whose procedure runs: a slot of the instance
        Member, // a procedure or property of that class, called on the instance
        ExecutedLocal, // a variable first assigned by Execute inside a procedure: a slot of that call's own
        Unresolved
    };
    Kind kind = Unresolved;
    bool declared = false; // by Dim, Const, a parameter, a procedure; else made by first use
    bool assigned = false; // the target of an assignment in its scope (decides local or global)
    bool redimmed = false; // named by ReDim in its scope, which declares it there unless an outer one exists
    int slot = -1; // local, global or field slot; procedure index; member index
    const Builtin* builtin = nullptr;
    const struct Procedure* procedure = nullptr; // a Procedure symbol's Sub or Function
    Value constant;
    QString name; // as first written
    qint32 nameIndex = -1; // in the compile's name table
};

struct Expr
{
    qint32 offset = 0;
    virtual ~Expr() = default;
    virtual Result<Value> eval(Frame& frame) const = 0;
    // The variable's storage when the expression is a plain variable: ByRef arguments, For counters.
    virtual Value* ref(Frame&) const { return nullptr; }
    // The item's storage when the expression is an item of an array variable, a ByRef argument; null for
    // anything else (then nothing was evaluated). `holder` keeps the array's items alive meanwhile.
    virtual Result<Value*> itemRef(Frame&, std::shared_ptr<ArrayData>&) const { return nullptr; }
    // The value without a copy, when it is a plain variable or a constant.
    virtual const Value* peek(Frame& frame) const { return ref(frame); }
    // As a statement: the answer, if any, is dropped; a member is invoked with InvokeKind::Call.
    virtual Status call(Frame& frame) const;
    // As the target of `=` (set false) or `Set ... =` (set true).
    virtual Status assign(Frame& frame, const Value& value, bool set) const;
    // As the target of `=` with a value nothing else needs: a variable takes it without a copy.
    virtual Status let(Frame& frame, Value&& value) const { return assign(frame, value, false); }
    // The text for error messages: "d.addto", "x".
    virtual QString text() const { return {}; }
};
using ExprPtr = std::unique_ptr<Expr, NodeDeleter>;
using ExprList = NodeVector<ExprPtr>;

enum class Flow : quint8
{
    Normal,
    ExitFor,
    ExitDo,
    ExitProcedure
};
using Outcome = std::expected<Flow, ScriptError>;

struct Stmt
{
    qint32 offset = 0;
    virtual ~Stmt() = default;
    virtual Outcome exec(Frame& frame) const = 0;
};
using StmtPtr = std::unique_ptr<Stmt, NodeDeleter>;

struct Block
{
    NodeVector<StmtPtr> statements;
    Outcome exec(Frame& frame) const;
};

struct ClassDef;

struct Procedure
{
    QString name;
    const ClassDef* owner = nullptr; // the class of a method or property; null for a global procedure
    bool isFunction = false; // a Function or Property Get: answers a value
    bool compiledAtRunTime = false; // by ExecuteGlobal: its positions are not the page's
    std::vector<bool> byRef; // one per parameter
    int localCount = 0; // parameters first, then the function's result, then the rest
    int resultSlot = -1;
    Block body;
    QHash<QString, Symbol*> names; // its scope by lower-case name, for code compiled inside it as it runs
};

// A member of a class: a variable, or a Sub or Function, or a property's Get, Let and Set.
struct ClassMember
{
    QString name;
    bool isPublic = true;
    int field = -1; // a variable's slot in the instance
    const Procedure* method = nullptr;
    const Procedure* get = nullptr;
    const Procedure* let = nullptr;
    const Procedure* set = nullptr;
};

struct ClassDef
{
    QString name;
    std::vector<ClassMember> members;
    QHash<QString, int> byName; // lower-case name to member
    int fieldCount = 0;
    std::vector<std::pair<int, ExprList>> fieldArrays; // `Private a(3)`: the field and its bounds
    int defaultMember = -1;
    const Procedure* initialize = nullptr; // Class_Initialize
    const Procedure* terminate = nullptr; // Class_Terminate
};

struct ProgramData
{
    NodeArena nodes; // first, so that it goes last
    QString source;
    SourceMap map;
    Block main;
    std::vector<std::unique_ptr<Procedure>> procedures;
    std::vector<std::unique_ptr<ClassDef>> classes;
    std::deque<Symbol> symbols; // owns every symbol the tree points to
    // The names of the source, and the global scope by their numbers: for code compiled while the page runs.
    std::unique_ptr<NameTable> names;
    QHash<qint32, Symbol*> globalNames;
    // The slot of a global variable by its name in any case (the host's objects), or -1.
    int globalSlot(QStringView name) const
    {
        const Symbol* symbol = names ? globalNames.value(names->find(name)) : nullptr;
        return symbol && symbol->kind == Symbol::Global ? symbol->slot : -1;
    }
    std::vector<bool> globalDeclared;
    int globalCount = 0;
    int errSlot = -1;
    bool optionExplicit = false;
    ExprPtr expression; // the whole of a compiled Eval
};

// ---- expressions -------------------------------------------------------------------------------------

struct ConstExpr final : Expr
{
    Value value;
    Result<Value> eval(Frame&) const override { return value; }
    const Value* peek(Frame&) const override { return &value; }
};

struct ParenExpr final : Expr // keeps a ByRef argument by value: f (x)
{
    ExprPtr inner;
    Result<Value> eval(Frame& frame) const override { return inner->eval(frame); }
};

struct NameExpr final : Expr // a name alone: a variable, a constant, or a call without arguments
{
    Symbol* symbol = nullptr;
    bool checkDefined = false; // Option Explicit and not declared: "Variable is undefined" unless the host has it
    // A plain local or global variable, copied from the symbol once names are resolved, so that reading or
    // setting it touches the node and the variable only; Unresolved for anything else.
    Symbol::Kind variable = Symbol::Unresolved;
    qint32 slot = -1;
    void takeSlot();
    // The node's entry in the compiler's list of name nodes while it compiles: a node dropped meanwhile (the
    // parser read a statement twice) clears it.
    NameExpr** listed = nullptr;
    ~NameExpr() override
    {
        if (listed)
            *listed = nullptr;
    }
    NameExpr() = default;
    NameExpr(const NameExpr&) = delete;
    NameExpr& operator=(const NameExpr&) = delete;
    Result<Value> eval(Frame& frame) const override;
    Value* ref(Frame& frame) const override;
    Status call(Frame& frame) const override;
    Status assign(Frame& frame, const Value& value, bool set) const override;
    Status let(Frame& frame, Value&& value) const override;
    QString text() const override { return symbol->name; }
    Result<Value*> storage(Frame& frame) const; // the variable's slot, or the error
};

struct CallExpr final : Expr // name(args): a procedure, a built-in, an array item, an object's default member
{
    Symbol* symbol = nullptr;
    bool checkDefined = false;
    CallExpr** listed = nullptr; // as NameExpr's
    ~CallExpr() override
    {
        if (listed)
            *listed = nullptr;
    }
    CallExpr() = default;
    CallExpr(const CallExpr&) = delete;
    CallExpr& operator=(const CallExpr&) = delete;
    ExprList args;
    Result<Value> eval(Frame& frame) const override;
    Result<Value*> itemRef(Frame& frame, std::shared_ptr<ArrayData>& holder) const override;
    Status call(Frame& frame) const override;
    Status assign(Frame& frame, const Value& value, bool set) const override;
    QString text() const override { return symbol->name; }
};

struct MemberExpr final : Expr // base.name or base.name(args)
{
    ExprPtr base;
    QString name;
    ExprList args;
    Result<Value> eval(Frame& frame) const override;
    Status call(Frame& frame) const override;
    Status assign(Frame& frame, const Value& value, bool set) const override;
    QString text() const override;
    Result<Value> invoke(Frame& frame, InvokeKind kind, const Value* assigned) const;
};

struct IndexExpr final : Expr // (expression)(args): the default member of an answer, or an array item
{
    ExprPtr base;
    ExprList args;
    Result<Value> eval(Frame& frame) const override;
    Status call(Frame& frame) const override;
    Status assign(Frame& frame, const Value& value, bool set) const override;
    QString text() const override { return base->text(); }
};

struct NewExpr final : Expr // New ClassName
{
    const ClassDef* classDef = nullptr; // null: a class the language gives (RegExp), or none
    QString name;
    Result<Value> eval(Frame& frame) const override;
};

struct MeExpr final : Expr // the instance whose method runs
{
    Result<Value> eval(Frame& frame) const override;
};

enum class Op : quint8
{
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Pow,
    Concat,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Is,
    And,
    Or,
    Xor,
    Eqv,
    Imp,
    Neg,
    Not,
};

struct UnaryExpr final : Expr
{
    Op op = Op::Neg;
    ExprPtr operand;
    Result<Value> eval(Frame& frame) const override;
};

struct BinaryExpr final : Expr
{
    Op op = Op::Add;
    ExprPtr left, right;
    Result<Value> eval(Frame& frame) const override;

private:
    Result<Value> applied(Frame& frame, const Value& a, const Value& b) const; // the operator's rules
};

// ---- statements --------------------------------------------------------------------------------------

struct AssignStmt final : Stmt
{
    ExprPtr target, value;
    bool set = false;
    // `s = s & a & b` with s a name: the operands after s in order, each with the offset of its `&`.
    struct Appended
    {
        const Expr* operand;
        qint32 offset;
    };
    std::vector<Appended> appended;
    Outcome exec(Frame& frame) const override;
    // Fills `appended` when the statement appends to the variable it assigns; called once it is built.
    void findSelfAppend();

private:
    std::optional<Outcome> appendInPlace(Frame& frame) const;
};

struct CallStmt final : Stmt
{
    ExprPtr call;
    Outcome exec(Frame& frame) const override;
};

struct IfStmt final : Stmt
{
    NodeVector<std::pair<ExprPtr, Block>> branches;
    Block otherwise;
    Outcome exec(Frame& frame) const override;
};

struct ForStmt final : Stmt
{
    ExprPtr counter; // a NameExpr
    ExprPtr from, to, step;
    Block body;
    Outcome exec(Frame& frame) const override;
};

struct ForEachStmt final : Stmt
{
    ExprPtr element; // a NameExpr
    ExprPtr collection;
    Block body;
    Outcome exec(Frame& frame) const override;
};

struct DoStmt final : Stmt
{
    ExprPtr condition; // null: loops until Exit Do
    bool testFirst = true;
    bool until = false;
    bool isWhileWend = false; // Exit Do does not leave a While ... Wend
    Block body;
    Outcome exec(Frame& frame) const override;
};

struct SelectStmt final : Stmt
{
    struct Test
    {
        enum Kind : quint8 { Equal, Range, Compare } kind = Equal;
        Op op = Op::Eq;
        ExprPtr first, last;
    };
    struct Case
    {
        std::vector<Test> tests;
        Block body;
    };
    ExprPtr subject;
    std::vector<Case> cases;
    Block otherwise;
    Outcome exec(Frame& frame) const override;
};

struct DimStmt final : Stmt // Dim a(3, 4) and ReDim [Preserve] a(n)
{
    struct Item
    {
        ExprPtr variable; // a NameExpr
        ExprList bounds;
    };
    std::vector<Item> items;
    bool redim = false;
    bool preserve = false;
    Outcome exec(Frame& frame) const override;
};

struct EraseStmt final : Stmt
{
    ExprPtr variable;
    Outcome exec(Frame& frame) const override;
};

struct OnErrorStmt final : Stmt
{
    bool resumeNext = true;
    Outcome exec(Frame& frame) const override;
};

struct ExitStmt final : Stmt
{
    Flow flow = Flow::ExitFor;
    Outcome exec(Frame&) const override { return flow; }
};

struct WithStmt final : Stmt // With object ... End With: `.name` inside reads the held object
{
    ExprPtr object;
    ExprPtr holder; // a NameExpr of a hidden variable
    Block body;
    Outcome exec(Frame& frame) const override;
};

struct ExecuteStmt final : Stmt // Execute text, ExecuteGlobal text: statements compiled as the page runs
{
    ExprPtr text;
    bool global = false;
    Outcome exec(Frame& frame) const override;
};

struct RandomizeStmt final : Stmt
{
    ExprPtr seed; // may be null
    Outcome exec(Frame& frame) const override;
};

} // namespace kiv::vbscript
