#pragma once

#include "randomnumbers.h"
#include "tree.h"

#include <deque>

// The evaluator: what a run of a program holds and how a procedure is called. The tree's nodes (tree.h)
// evaluate themselves in interpreter.cpp.
namespace kiv::vbscript {

class ErrObject;
class ClassInstance;

// The state of one run of a program: its globals, its limits and its Err object.
struct Run
{
    Run(const ProgramData& program, const RunContext& context);

    const ProgramData& program;
    const RunContext& context;
    std::vector<Value> globals;
    std::vector<bool> defined; // declared, assigned or given by the host: Option Explicit's test
    qint64 steps = 0;
    int depth = 0;
    qint64 held = 0; // bytes of strings and arrays held by variables
    std::shared_ptr<ErrObject> err;
    RandomNumbers random;
    std::shared_ptr<qint32> locale; // SetLocale's LCID (the context's cell, or the run's own)
    // Code compiled as the page runs (ExecuteGlobal, Execute, Eval) that made procedures or classes, kept
    // for as long as they may be called; and the globals, procedures and classes it made, by lower-case name.
    std::vector<std::shared_ptr<const ProgramData>> compiled;
    std::deque<Symbol> dynamicSymbols;
    std::deque<Value> dynamicGlobals;
    QHash<QString, const Symbol*> dynamicNames;
    QHash<QString, const ClassDef*> dynamicClasses;
    // Every instance of a script class the run made, for its end (endInstances).
    std::vector<std::weak_ptr<ClassInstance>> instances;
    // Held while the run lasts; an instance of a script class outliving it (kept by the host) runs nothing.
    std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);

    // One step of the budget; also where the host's cancel flag is seen.
    Status tick()
    {
        if (++steps > context.limits.steps) [[unlikely]]
            return raise(errors::StepBudgetExceeded);
        if ((steps & 1023) == 0 && context.cancel && context.cancel->load(std::memory_order_relaxed)) [[unlikely]]
            return raise(errors::Cancelled);
        return {};
    }
    // Puts a value in a variable or an array item, keeping the bound on held memory.
    Status store(Value& slot, Value value);
    // Adds text to the string a variable holds, keeping the same bound.
    Status append(Value& slot, QStringView text);
    // A string or array being built: refused when it alone passes the bound.
    Status checkSize(qint64 bytes) const;
    static qint64 weight(const Value& value);
};

// The variables Execute made inside one call of a procedure: local to the call, as the procedure's own are.
struct ExecutedLocals
{
    std::deque<Symbol> symbols;
    std::deque<Value> values;
    QHash<QString, const Symbol*> names; // by lower-case name
};

struct Frame
{
    Run& run;
    const Procedure* procedure = nullptr; // null for the global code
    std::vector<Value> own;
    std::vector<Value*> cells; // a ByRef parameter points at the caller's variable
    bool resumeNext = false;
    ClassInstance* self = nullptr; // `Me` in a method of a class
    std::shared_ptr<ExecutedLocals> executed = nullptr; // made by the first Execute that makes a variable in the call
};

// Errors that no On Error Resume Next catches: the end of the page and the run's limits.
bool isFatal(const ScriptError& error);

// Calls a Sub or Function of the program with the caller's argument expressions (ByRef ones by place).
Result<Value> callProcedure(Frame& frame, const Procedure& procedure, const ExprList& args);
// Calls one with values: a ByRef parameter is the value in `args`, which the caller copies back. `last` is a
// Property Let's or Set's assigned value, its last parameter; `self` the instance of a method.
Result<Value> callWithValues(Run& run, const Procedure& procedure, ClassInstance* self, std::span<Value> args,
                             const Value* last);

// The value an assignment without Set stores: an object gives its default member, Nothing is an error.
Result<Value> letValue(const Value& value);

// A procedure as an object whose default member calls it: GetRef's answer.
Value procedureReference(Run& run, const Procedure& procedure);
// Compiles text and runs it: Execute in the frame's scope, ExecuteGlobal in the global one.
Status executeText(Frame& frame, const QString& text, bool global);
// Compiles an expression and evaluates it in the frame's scope: Eval.
Result<Value> evalText(Frame& frame, const QString& text);

} // namespace kiv::vbscript
