// Code compiled while the page runs: the Execute and ExecuteGlobal statements, and the Eval and GetRef
// functions, with the scope each one sees.
#include "builtinlibrary.h"
#include "classinstance.h"
#include "interpreter.h"
#include "parser.h"

using namespace Qt::StringLiterals;

namespace kiv::vbscript {

namespace {

// A procedure called through an object's default member: `Set f = GetRef("Show")` then `f 1` or `f(1)`.
class ProcedureReference final : public Object
{
public:
    ProcedureReference(Run& run, const Procedure& procedure)
        : m_run(run)
        , m_runAlive(run.alive)
        , m_procedure(procedure)
    {
    }
    QString typeName() const override { return u"Object"_s; }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value*) override
    {
        if (!name.isEmpty() || m_runAlive.expired() || kind == InvokeKind::Let || kind == InvokeKind::Set)
            return raise(errors::ObjectDoesNotSupport);
        return callWithValues(m_run, m_procedure, nullptr, args, nullptr);
    }

private:
    Run& m_run;
    std::weak_ptr<const bool> m_runAlive;
    const Procedure& m_procedure;
};

// The names the compiled text sees: the running procedure's (and its instance's members, and what Execute
// made in this call of it), the page's globals, then what earlier compiled text made. A name none of them
// has becomes a variable of the call when Execute runs inside a procedure, else a global of the run.
class RunScope final : public OuterScope
{
public:
    RunScope(Run& run, Frame* frame)
        : m_run(run)
        , m_frame(frame)
        , m_procedure(frame ? frame->procedure : nullptr)
        , m_self(frame ? frame->self : nullptr)
    {
    }

    const Symbol* find(const QString& lowerName) override
    {
        if (m_procedure) {
            if (const Symbol* local = m_procedure->names.value(lowerName); local && local->kind != Symbol::Unresolved)
                return local;
            if (m_frame->executed)
                if (const Symbol* made = m_frame->executed->names.value(lowerName))
                    return made;
        }
        if (m_self) {
            const ClassDef& definition = m_self->definition();
            if (auto member = definition.byName.constFind(lowerName); member != definition.byName.cend()) {
                const ClassMember& found = definition.members[static_cast<std::size_t>(*member)];
                Symbol& symbol = m_run.dynamicSymbols.emplace_back();
                symbol.name = found.name;
                symbol.declared = true;
                symbol.kind = found.field >= 0 ? Symbol::Field : Symbol::Member;
                symbol.slot = found.field >= 0 ? found.field : *member;
                return &symbol;
            }
        }
        const ProgramData& page = m_run.program;
        if (const qint32 index = page.names->find(lowerName); index >= 0) {
            // Inside a procedure, a global the page has neither declared nor assigned yet is not there to see.
            const Symbol* global = page.globalNames.value(index);
            const bool notYet = m_procedure && global && global->kind == Symbol::Global
                && !m_run.defined[static_cast<std::size_t>(global->slot)];
            if (global && global->kind != Symbol::Unresolved && !notYet)
                return global;
        }
        if (const Symbol* made = m_run.dynamicNames.value(lowerName))
            return made;
        // a host object the page itself never named
        for (const auto& [name, object] : m_run.context.objects) {
            if (name.compare(lowerName, Qt::CaseInsensitive) == 0) {
                Symbol* symbol = newGlobal(lowerName);
                m_run.dynamicGlobals[static_cast<std::size_t>(symbol->slot)] = Value(object);
                return symbol;
            }
        }
        return nullptr;
    }

    Symbol* newGlobal(const QString& lowerName) override
    {
        if (m_procedure && !lowerName.isEmpty()) {
            if (!m_frame->executed)
                m_frame->executed = std::make_shared<ExecutedLocals>();
            ExecutedLocals& locals = *m_frame->executed;
            Symbol& symbol = locals.symbols.emplace_back();
            symbol.kind = Symbol::ExecutedLocal;
            symbol.slot = static_cast<int>(locals.values.size());
            symbol.name = lowerName;
            symbol.declared = true;
            locals.values.emplace_back();
            locals.names.insert(lowerName, &symbol);
            return &symbol;
        }
        Symbol& symbol = m_run.dynamicSymbols.emplace_back();
        symbol.kind = Symbol::Dynamic;
        symbol.slot = static_cast<int>(m_run.dynamicGlobals.size());
        symbol.name = lowerName;
        symbol.declared = true;
        m_run.dynamicGlobals.emplace_back();
        if (!lowerName.isEmpty())
            m_run.dynamicNames.insert(lowerName, &symbol);
        return &symbol;
    }

    const ClassDef* findClass(const QString& lowerName) const override
    {
        for (const auto& definition : m_run.program.classes)
            if (definition->name.compare(lowerName, Qt::CaseInsensitive) == 0)
                return definition.get();
        return m_run.dynamicClasses.value(lowerName);
    }

private:
    Run& m_run;
    Frame* m_frame; // null for the global namespace (ExecuteGlobal, GetRef)
    const Procedure* m_procedure;
    ClassInstance* m_self;
};

// The procedures and classes the compiled text defines become the run's, callable by name from then on; a
// global of the page by the same name now holds the procedure, so the page's code can call it too.
void adoptDefinitions(Run& run, const std::shared_ptr<ProgramData>& code)
{
    bool keep = !code->classes.empty();
    for (auto it = code->globalNames.cbegin(); it != code->globalNames.cend(); ++it) {
        const Symbol* symbol = it.value();
        if (symbol->kind != Symbol::Procedure || !symbol->procedure)
            continue;
        keep = true;
        const QString name = code->names->lower(it.key());
        run.dynamicNames.insert(name, symbol);
        if (const qint32 index = run.program.names->find(name); index >= 0) {
            if (const Symbol* global = run.program.globalNames.value(index); global && global->kind == Symbol::Global)
                run.globals[static_cast<std::size_t>(global->slot)] = procedureReference(run, *symbol->procedure);
        }
    }
    for (const auto& definition : code->classes)
        run.dynamicClasses.insert(definition->name.toLower(), definition.get());
    if (keep)
        run.compiled.push_back(code);
}

Result<Value> fEval(Frame& f, builtins::Args a)
{
    auto text = builtins::text(a, 0);
    if (!text)
        return propagate(text);
    return evalText(f, *text);
}

Result<Value> fGetRef(Frame& f, builtins::Args a)
{
    auto name = builtins::text(a, 0);
    if (!name)
        return propagate(name);
    RunScope scope(f.run, nullptr);
    const Symbol* symbol = scope.find(name->toLower());
    if (!symbol || symbol->kind != Symbol::Procedure || !symbol->procedure)
        return raise(errors::InvalidCall);
    return procedureReference(f.run, *symbol->procedure);
}

const Builtin scriptingLibrary[] = {
    {"eval", 1, 1, fEval},
    {"getref", 1, 1, fGetRef},
};

// An error of the compiled text stands at the statement or call that compiled it: the text's own positions
// are not the page's.
template<typename T> std::unexpected<ScriptError> atCaller(std::expected<T, ScriptError>& failed)
{
    failed.error().offset = -1;
    return propagate(failed);
}

} // namespace

Value procedureReference(Run& run, const Procedure& procedure)
{
    return Value(std::static_pointer_cast<Object>(std::make_shared<ProcedureReference>(run, procedure)));
}

Status executeText(Frame& frame, const QString& text, bool global)
{
    Run& run = frame.run;
    RunScope scope(run, global ? nullptr : &frame);
    auto code = parse(text, scope, false);
    if (!code)
        return atCaller(code);
    adoptDefinitions(run, *code);
    const std::shared_ptr<const ProgramData> running = *code;
    Outcome outcome;
    if (global) {
        Frame outer {run, nullptr, {}, {}, false};
        outcome = running->main.exec(outer);
    } else {
        outcome = running->main.exec(frame);
    }
    if (!outcome)
        return atCaller(outcome);
    return {};
}

Result<Value> evalText(Frame& frame, const QString& text)
{
    RunScope scope(frame.run, &frame);
    auto code = parse(text, scope, true);
    if (!code)
        return atCaller(code);
    adoptDefinitions(frame.run, *code);
    auto value = (*code)->expression->eval(frame);
    if (!value)
        return atCaller(value);
    return value;
}

namespace builtins {

std::span<const Builtin> scripting()
{
    return scriptingLibrary;
}

} // namespace builtins

} // namespace kiv::vbscript
