#include "interpreter.h"

#include "builtins.h"
#include "bytestring.h"
#include "classinstance.h"
#include "errobject.h"
#include "operators.h"

#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace kiv::vbscript {

namespace {

std::unexpected<ScriptError> raiseAt(int number, qint32 offset, const QString& name = {})
{
    ScriptError error = ScriptError::make(number);
    if (!name.isEmpty())
        error.description += u": '"_s + name + u"'"_s;
    error.offset = offset;
    return std::unexpected<ScriptError>(std::move(error));
}

// The variable a Local or Global symbol names; null for another symbol, and for a global that is not defined
// yet when `checkDefined` (Option Explicit).
Value* variableOf(Frame& frame, const Symbol& symbol, bool checkDefined)
{
    const auto slot = static_cast<std::size_t>(symbol.slot);
    if (symbol.kind == Symbol::Local)
        return frame.cells[slot];
    if (symbol.kind == Symbol::Global && !(checkDefined && !frame.run.defined[slot]))
        return &frame.run.globals[slot];
    if (symbol.kind == Symbol::Field)
        return &frame.self->fields[slot];
    if (symbol.kind == Symbol::Dynamic)
        return &frame.run.dynamicGlobals[slot];
    if (symbol.kind == Symbol::ExecutedLocal)
        return &frame.executed->values[slot];
    return nullptr;
}

// The variable to assign to, or why there is none.
Result<Value*> storageOf(Frame& frame, const Symbol& symbol, bool checkDefined, qint32 offset)
{
    if (Value* variable = variableOf(frame, symbol, checkDefined)) [[likely]]
        return variable;
    return raiseAt(symbol.kind == Symbol::Global ? errors::VariableUndefined : errors::IllegalAssignment, offset,
                   symbol.name);
}

// The member's name joins a "doesn't support" or "undefined" error, as the script engine words it.
ScriptError named(ScriptError error, const QString& name, qint32 offset)
{
    if ((error.number == errors::ObjectDoesNotSupport || error.number == errors::WrongArguments)
        && error.description == standardDescription(error.number) && !name.isEmpty())
        error.description += u": '"_s + name + u"'"_s;
    if (error.offset < 0)
        error.offset = offset;
    return error;
}

// The evaluated arguments of one call, with the variables that ByRef ones came from. Most calls pass a few,
// which live inside the buffer: a call allocates nothing for its arguments.
class Arguments
{
public:
    Arguments() = default;
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    // Evaluates the expressions in order; `byPlace` records each plain variable to copy back after the call.
    Status evaluate(Frame& frame, const ExprList& exprs, bool byPlace)
    {
        m_count = exprs.size();
        if (m_count > Inline) {
            m_spilled.resize(m_count);
            m_spilledRefs.resize(m_count);
        }
        Value* values = data();
        Value** places = refs();
        for (std::size_t i = 0; i < m_count; ++i) {
            auto v = exprs[i]->eval(frame);
            if (!v)
                return propagate(v);
            values[i] = std::move(*v);
            places[i] = byPlace ? exprs[i]->ref(frame) : nullptr;
        }
        return {};
    }

    std::span<Value> values() { return {data(), m_count}; }

    // Copies each argument back to the variable it came from: what the callee did to a ByRef argument.
    Status copyBack(Frame& frame)
    {
        Value* values = data();
        Value** places = refs();
        for (std::size_t i = 0; i < m_count; ++i) {
            if (places[i]) {
                if (auto stored = frame.run.store(*places[i], std::move(values[i])); !stored)
                    return stored;
            }
        }
        return {};
    }

private:
    static constexpr std::size_t Inline = 4;
    Value* data() { return m_count > Inline ? m_spilled.data() : m_inline; }
    Value** refs() { return m_count > Inline ? m_spilledRefs.data() : m_inlineRefs; }

    std::size_t m_count = 0;
    Value m_inline[Inline];
    Value* m_inlineRefs[Inline] = {};
    std::vector<Value> m_spilled;
    std::vector<Value*> m_spilledRefs;
};

Result<std::vector<qint32>> indexes(Frame& frame, const ExprList& exprs)
{
    std::vector<qint32> result;
    result.reserve(exprs.size());
    for (const ExprPtr& e : exprs) {
        auto v = e->eval(frame);
        if (!v)
            return propagate(v);
        auto r = v->resolved();
        if (!r)
            return propagate(r);
        if (r->isNull())
            return raise(errors::InvalidUseOfNull);
        auto n = r->toLong();
        if (!n)
            return propagate(n);
        result.push_back(*n);
    }
    return result;
}

// `source` is the expression the call stands in; its text joins an error's description.
Result<Value> invokeObject(Frame& frame, const Value& target, const QString& member, InvokeKind kind,
                           const ExprList& argExprs, const Value* assigned, const Expr& source, qint32 offset)
{
    if (!target.isObject() || target.isNothing())
        return raiseAt(errors::ObjectRequired, offset, source.text());
    // taken before the arguments, which may assign the variable that holds it; the copy keeps it alive
    // through the call
    std::shared_ptr<Object> object = target.object();
    Arguments args;
    if (auto ok = args.evaluate(frame, argExprs, true); !ok)
        return propagate(ok);
    // the class's own code reaches its private members too: Me.hidden
    auto answer = frame.self && object.get() == static_cast<Object*>(frame.self)
        ? frame.self->invokeFromInside(member, kind, args.values(), assigned)
        : object->invoke(member, kind, args.values(), assigned);
    if (!answer)
        return std::unexpected(named(std::move(answer.error()), source.text(), offset));
    if (auto ok = args.copyBack(frame); !ok)
        return propagate(ok);
    return answer;
}

// name(args) on a variable: an array item or the default member of an object.
Result<Value> indexValue(Frame& frame, const Value& base, const ExprList& args, const Expr& source, qint32 offset)
{
    if (base.isArray()) {
        auto place = indexes(frame, args);
        if (!place)
            return propagate(place);
        auto item = base.arrayData()->offset(*place);
        if (!item)
            return raiseAt(errors::SubscriptOutOfRange, offset, source.text());
        return base.arrayData()->items[*item];
    }
    if (base.isObject())
        return invokeObject(frame, base, QString(), InvokeKind::Get, args, nullptr, source, offset);
    return raiseAt(errors::TypeMismatch, offset, source.text());
}

Status assignThrough(Frame& frame, Value& variable, const ExprList& args, const Value& value, bool set,
                     const Expr& source, qint32 offset)
{
    if (variable.isArray()) {
        auto place = indexes(frame, args);
        if (!place)
            return propagate(place);
        auto item = variable.arrayData()->offset(*place);
        if (!item)
            return raiseAt(errors::SubscriptOutOfRange, offset, source.text());
        return frame.run.store(variable.mutableArray().items[*item], value);
    }
    if (variable.isObject()) {
        auto done = invokeObject(frame, variable, QString(), set ? InvokeKind::Set : InvokeKind::Let, args, &value,
                                 source, offset);
        if (!done)
            return propagate(done);
        return {};
    }
    return raiseAt(errors::TypeMismatch, offset, source.text());
}

// A method or property of the class whose code runs, called on its instance: `Total`, `Add 1`, `Name = x`.
Result<Value> callMember(Frame& frame, const Symbol& symbol, InvokeKind kind, const ExprList& argExprs,
                         const Value* assigned, qint32 offset)
{
    Arguments args;
    if (auto ok = args.evaluate(frame, argExprs, true); !ok)
        return propagate(ok);
    auto answer = frame.self->invokeMember(symbol.slot, kind, args.values(), assigned);
    if (!answer)
        return std::unexpected(named(std::move(answer.error()), symbol.name, offset));
    if (auto ok = args.copyBack(frame); !ok)
        return propagate(ok);
    return answer;
}

// The items of an array in the order they are stored: the first index fastest.
std::vector<Value> storedOrder(const ArrayData& array)
{
    const std::size_t dimensions = array.upper.size();
    if (dimensions <= 1 || array.items.empty())
        return array.items;
    std::vector<Value> items;
    items.reserve(array.items.size());
    std::vector<qint32> index(dimensions, 0);
    for (std::size_t n = 0; n < array.items.size(); ++n) {
        std::size_t offset = 0;
        for (std::size_t d = 0; d < dimensions; ++d)
            offset = offset * static_cast<std::size_t>(array.upper[d] + 1) + static_cast<std::size_t>(index[d]);
        items.push_back(array.items[offset]);
        for (std::size_t d = 0; d < dimensions && ++index[d] > array.upper[d]; ++d)
            index[d] = 0;
    }
    return items;
}

// A new array of those upper bounds, its items Empty; refused when it alone passes the bound on memory.
Result<std::shared_ptr<ArrayData>> newArray(Run& run, const std::vector<qint32>& upper, bool fixed)
{
    std::size_t count = upper.empty() ? 0 : 1;
    for (qint32 u : upper) {
        if (u < -1)
            return raise(errors::SubscriptOutOfRange);
        count *= static_cast<std::size_t>(u + 1);
        if (auto ok = run.checkSize(static_cast<qint64>(count * sizeof(Value))); !ok)
            return propagate(ok);
    }
    auto data = std::make_shared<ArrayData>();
    data->upper = upper;
    data->fixed = fixed;
    data->items.resize(count);
    return data;
}

Result<bool> condition(Frame& frame, const Expr& e)
{
    auto v = e.eval(frame);
    if (!v)
        return propagate(v);
    if (v->type() == VarType::Boolean) [[likely]]
        return v->boolean();
    if (v->isObject()) {
        auto r = v->resolved();
        if (!r)
            return propagate(r);
        *v = std::move(*r);
    }
    if (v->isNull())
        return false;
    auto b = v->toBool();
    if (!b)
        return propagate(b, e.offset);
    return *b;
}

// A block's test. Under On Error Resume Next a failing test goes on with the next statement, which is the
// first one inside the block, as pages written for Windows expect: `resumed` is the answer that leads there.
Result<bool> blockCondition(Frame& frame, const Expr& e, bool resumed)
{
    auto c = condition(frame, e);
    if (!c && frame.resumeNext && !isFatal(c.error())) {
        frame.run.err->set(c.error());
        return resumed;
    }
    return c;
}

// Integer and Long: the subtypes the whole-number shortcuts of "+" and For take.
bool isWhole(const Value& v)
{
    return v.type() == VarType::Integer || v.type() == VarType::Long;
}
qint64 wholeOf(const Value& v)
{
    return v.type() == VarType::Integer ? v.integerValue() : v.longInt();
}
// A whole-number result: Integer when `integer` and it fits, else Long when it fits, else Double.
Value wholeResult(qint64 r, bool integer)
{
    if (integer && r >= -32768 && r <= 32767)
        return Value::integer(static_cast<qint16>(r));
    if (r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max())
        return Value(static_cast<int>(r));
    return Value(static_cast<double>(r));
}
// x + y for two whole numbers, as the general rules would give it
Value wholeSum(const Value& x, const Value& y)
{
    return wholeResult(wholeOf(x) + wholeOf(y), x.type() == VarType::Integer && y.type() == VarType::Integer);
}

// What one run of a loop's body means for the loop: empty to go on, otherwise what the loop statement returns
// (its own Exit ends it normally; an error or any other exit goes on up).
std::optional<Outcome> loopEnd(Outcome outcome, Flow ownExit)
{
    if (outcome && *outcome == Flow::Normal)
        return std::nullopt;
    if (outcome && *outcome == ownExit)
        return Outcome(Flow::Normal);
    return outcome;
}

Result<Value> evalResolved(Frame& frame, const Expr& e)
{
    auto v = e.eval(frame);
    if (!v)
        return v;
    if (!v->isObject())
        return v;
    auto r = v->resolved();
    if (!r)
        return propagate(r, e.offset);
    return r;
}

} // namespace

Result<Value> letValue(const Value& value)
{
    if (!value.isObject())
        return value;
    if (value.isNothing())
        return raise(errors::ObjectVariableNotSet);
    return value.resolved();
}

// ---- the run ---------------------------------------------------------------------------------------------

Run::Run(const ProgramData& p, const RunContext& c)
    : program(p)
    , context(c)
    , globals(static_cast<std::size_t>(p.globalCount))
    , defined(p.globalDeclared)
    , err(std::make_shared<ErrObject>())
    , locale(c.locale ? c.locale : std::make_shared<qint32>(1033))
{
    globals[static_cast<std::size_t>(p.errSlot)] = Value(std::static_pointer_cast<Object>(err));
    defined[static_cast<std::size_t>(p.errSlot)] = true;
}

qint64 Run::weight(const Value& value)
{
    if (value.isString())
        return value.string().size() * 2;
    if (!value.isArray())
        return 0;
    qint64 total = static_cast<qint64>(value.arrayData()->items.size()) * static_cast<qint64>(sizeof(Value));
    for (const Value& item : value.arrayData()->items)
        if (item.isString() || item.isArray())
            total += weight(item);
    return total;
}

Status Run::store(Value& slot, Value value)
{
    // an object the variable held goes only once the variable holds the new value: its Class_Terminate may
    // read the variable
    if (!slot.isString() && !slot.isArray() && !value.isString() && !value.isArray()) [[likely]] {
        if (slot.isObject()) [[unlikely]] {
            const Value released = std::exchange(slot, std::move(value));
            return {};
        }
        slot = std::move(value);
        return {};
    }
    const qint64 delta = weight(value) - weight(slot);
    held += delta;
    const Value released = std::exchange(slot, std::move(value));
    if (delta > 0 && held > context.limits.memoryBytes)
        return raise(errors::OutOfMemory);
    return {};
}

Status Run::append(Value& slot, QStringView text)
{
    held += text.size() * 2;
    slot.appendText(text);
    if (held > context.limits.memoryBytes)
        return raise(errors::OutOfMemory);
    return {};
}

Status Run::checkSize(qint64 bytes) const
{
    if (bytes > context.limits.memoryBytes)
        return raise(errors::OutOfMemory);
    return {};
}

bool isFatal(const ScriptError& error)
{
    return error.endOfPage || error.number == errors::StepBudgetExceeded || error.number == errors::Cancelled
        || error.number == errors::OutOfStackSpace || error.number == errors::OutOfMemory;
}

// ---- expressions -------------------------------------------------------------------------------------

Status Expr::call(Frame& frame) const
{
    auto v = eval(frame);
    if (!v)
        return propagate(v);
    return {};
}

Status Expr::assign(Frame&, const Value&, bool) const
{
    return raiseAt(errors::IllegalAssignment, offset);
}

Result<Value*> NameExpr::storage(Frame& frame) const
{
    return storageOf(frame, *symbol, checkDefined, offset);
}

void NameExpr::takeSlot()
{
    const bool plain = symbol->kind == Symbol::Local || (symbol->kind == Symbol::Global && !checkDefined);
    variable = plain ? symbol->kind : Symbol::Unresolved;
    slot = plain ? symbol->slot : -1;
}

Value* NameExpr::ref(Frame& frame) const
{
    if (variable == Symbol::Global)
        return &frame.run.globals[static_cast<std::size_t>(slot)];
    if (variable == Symbol::Local)
        return frame.cells[static_cast<std::size_t>(slot)];
    if (symbol->kind == Symbol::Local)
        return frame.cells[static_cast<std::size_t>(symbol->slot)];
    if (symbol->kind == Symbol::Global && !checkDefined)
        return &frame.run.globals[static_cast<std::size_t>(symbol->slot)];
    if (symbol->kind == Symbol::Field)
        return &frame.self->fields[static_cast<std::size_t>(symbol->slot)];
    if (symbol->kind == Symbol::Dynamic)
        return &frame.run.dynamicGlobals[static_cast<std::size_t>(symbol->slot)];
    if (symbol->kind == Symbol::ExecutedLocal)
        return &frame.executed->values[static_cast<std::size_t>(symbol->slot)];
    return nullptr;
}

Result<Value> NameExpr::eval(Frame& frame) const
{
    if (variable == Symbol::Global) [[likely]]
        return frame.run.globals[static_cast<std::size_t>(slot)];
    if (variable == Symbol::Local)
        return *frame.cells[static_cast<std::size_t>(slot)];
    switch (symbol->kind) {
    case Symbol::Local:
        return *frame.cells[static_cast<std::size_t>(symbol->slot)];
    case Symbol::Global:
        if (checkDefined && !frame.run.defined[static_cast<std::size_t>(symbol->slot)]) [[unlikely]]
            return raiseAt(errors::VariableUndefined, offset, symbol->name);
        return frame.run.globals[static_cast<std::size_t>(symbol->slot)];
    case Symbol::Constant:
        return symbol->constant;
    case Symbol::Field:
        return frame.self->fields[static_cast<std::size_t>(symbol->slot)];
    case Symbol::Dynamic:
        return frame.run.dynamicGlobals[static_cast<std::size_t>(symbol->slot)];
    case Symbol::ExecutedLocal:
        return frame.executed->values[static_cast<std::size_t>(symbol->slot)];
    case Symbol::Member: {
        static const ExprList none;
        return callMember(frame, *symbol, InvokeKind::Get, none, nullptr, offset);
    }
    case Symbol::Procedure: {
        static const ExprList none;
        auto r = callProcedure(frame, *symbol->procedure, none);
        if (!r)
            return propagate(r, offset);
        return r;
    }
    case Symbol::BuiltinFunction: {
        if (symbol->builtin->minArgs > 0)
            return raiseAt(errors::WrongArguments, offset, symbol->name);
        auto r = symbol->builtin->function(frame, {});
        if (!r)
            return propagate(r, offset);
        return r;
    }
    default:
        return raiseAt(errors::VariableUndefined, offset, symbol->name);
    }
}

Status NameExpr::call(Frame& frame) const
{
    if (symbol->kind == Symbol::Member) {
        static const ExprList none;
        auto r = callMember(frame, *symbol, InvokeKind::Call, none, nullptr, offset);
        if (!r)
            return propagate(r);
        return {};
    }
    if (symbol->kind == Symbol::Local || symbol->kind == Symbol::Global || symbol->kind == Symbol::Field
        || symbol->kind == Symbol::Dynamic || symbol->kind == Symbol::ExecutedLocal) {
        auto slot = storage(frame);
        if (!slot)
            return propagate(slot);
        if ((*slot)->isObject()) {
            static const ExprList none;
            auto r = invokeObject(frame, **slot, QString(), InvokeKind::Call, none, nullptr, *this, offset);
            if (!r)
                return propagate(r);
            return {};
        }
        return raiseAt(errors::TypeMismatch, offset, symbol->name);
    }
    return Expr::call(frame);
}

Status NameExpr::assign(Frame& frame, const Value& value, bool set) const
{
    auto slot = storage(frame);
    if (!slot) [[unlikely]] {
        if (symbol->kind == Symbol::Member) { // a property of the class whose code runs: `Name = x`
            static const ExprList none;
            auto r = callMember(frame, *symbol, set ? InvokeKind::Set : InvokeKind::Let, none, &value, offset);
            if (!r)
                return propagate(r);
            return {};
        }
        return propagate(slot);
    }
    if (set) {
        if (!value.isObject())
            return raiseAt(errors::ObjectRequired, offset, symbol->name);
        return frame.run.store(**slot, value);
    }
    if (symbol->kind == Symbol::Global)
        frame.run.defined[static_cast<std::size_t>(symbol->slot)] = true;
    if (!value.isObject()) [[likely]]
        return frame.run.store(**slot, value);
    auto v = letValue(value);
    if (!v)
        return propagate(v, offset);
    return frame.run.store(**slot, std::move(*v));
}

Status NameExpr::let(Frame& frame, Value&& value) const
{
    if (variable == Symbol::Unresolved) [[unlikely]]
        return assign(frame, value, false);
    if (value.isObject()) { // an object gives its default member: Request.Form("x") its values
        auto v = letValue(value);
        if (!v)
            return propagate(v, offset);
        value = std::move(*v);
    }
    const auto place = static_cast<std::size_t>(slot);
    if (variable == Symbol::Local)
        return frame.run.store(*frame.cells[place], std::move(value));
    frame.run.defined[place] = true;
    return frame.run.store(frame.run.globals[place], std::move(value));
}

namespace {

// A callee's frame: its own variables, each cell pointing at its own until a ByRef argument binds it.
Frame calleeFrame(Run& run, const Procedure& procedure, ClassInstance* self)
{
    Frame callee {run, &procedure, {}, {}, false, self};
    const auto count = static_cast<std::size_t>(procedure.localCount);
    callee.own.resize(count);
    callee.cells.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        callee.cells[i] = &callee.own[i];
    return callee;
}

// Runs the bound callee's body and answers its result.
Result<Value> runBody(Run& run, Frame& callee, const Procedure& procedure)
{
    // the instance stays alive through its own method, even if the method lets go of the last reference
    const std::shared_ptr<ClassInstance> keep = callee.self ? callee.self->weak_from_this().lock() : nullptr;
    ++run.depth;
    auto outcome = procedure.body.exec(callee);
    --run.depth;
    // leaving a procedure that handles its own errors (Exit Sub, Exit Function, End Sub) clears Err
    if (outcome && callee.resumeNext)
        run.err->clear();
    Value result;
    if (procedure.resultSlot >= 0)
        result = std::move(callee.own[static_cast<std::size_t>(procedure.resultSlot)]);
    for (std::size_t i = 0; i < callee.own.size(); ++i)
        if (callee.cells[i] == &callee.own[i])
            run.held -= Run::weight(callee.own[i]);
    run.held += Run::weight(result);
    // the locals go now, while the run can still answer their Class_Terminate
    for (Value& local : callee.own)
        Value released = std::move(local);
    if (!outcome) {
        // an error in code compiled as the page ran stands at the call
        if (procedure.compiledAtRunTime)
            outcome.error().offset = -1;
        return propagate(outcome);
    }
    return result;
}

} // namespace

Result<Value> callProcedure(Frame& frame, const Procedure& procedure, const ExprList& args)
{
    Run& run = frame.run;
    if (args.size() != procedure.byRef.size())
        return raiseAt(errors::WrongArguments, -1, procedure.name);
    if (run.depth >= run.context.limits.depth)
        return raise(errors::OutOfStackSpace);
    // a global procedure called from a method runs without the instance
    Frame callee = calleeFrame(run, procedure, procedure.owner ? frame.self : nullptr);
    // the arrays whose items are passed ByRef stay locked, and alive, until the call returns
    struct Locks
    {
        std::vector<std::shared_ptr<ArrayData>> arrays;
        ~Locks()
        {
            for (auto& array : arrays)
                --array->locks;
        }
    } locks;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (procedure.byRef[i]) {
            if (Value* variable = args[i]->ref(frame)) {
                callee.cells[i] = variable;
                continue;
            }
            std::shared_ptr<ArrayData> holder;
            auto item = args[i]->itemRef(frame, holder);
            if (!item)
                return propagate(item);
            if (*item) {
                ++holder->locks;
                locks.arrays.push_back(std::move(holder));
                callee.cells[i] = *item;
                continue;
            }
        }
        auto v = args[i]->eval(frame);
        if (!v)
            return propagate(v);
        if (auto ok = run.store(callee.own[i], std::move(*v)); !ok)
            return propagate(ok);
    }
    return runBody(run, callee, procedure);
}

Result<Value> callWithValues(Run& run, const Procedure& procedure, ClassInstance* self, std::span<Value> args,
                             const Value* last)
{
    if (args.size() + (last ? 1 : 0) != procedure.byRef.size())
        return raise(errors::WrongArguments);
    if (run.depth >= run.context.limits.depth)
        return raise(errors::OutOfStackSpace);
    Frame callee = calleeFrame(run, procedure, self);
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (procedure.byRef[i]) {
            callee.cells[i] = &args[i];
            continue;
        }
        if (auto ok = run.store(callee.own[i], args[i]); !ok)
            return propagate(ok);
    }
    if (last) {
        if (auto ok = run.store(callee.own[args.size()], *last); !ok)
            return propagate(ok);
    }
    return runBody(run, callee, procedure);
}

Result<Value> CallExpr::eval(Frame& frame) const
{
    switch (symbol->kind) {
    case Symbol::Procedure: {
        auto r = callProcedure(frame, *symbol->procedure, args);
        if (!r)
            return propagate(r, offset);
        return r;
    }
    case Symbol::BuiltinFunction: {
        const Builtin& builtin = *symbol->builtin;
        if (static_cast<int>(args.size()) < builtin.minArgs || static_cast<int>(args.size()) > builtin.maxArgs)
            return raiseAt(errors::WrongArguments, offset, symbol->name);
        Arguments values;
        if (auto ok = values.evaluate(frame, args, false); !ok)
            return propagate(ok);
        auto r = builtin.function(frame, values.values());
        if (!r)
            return propagate(r, offset);
        if (r->isString()) {
            if (auto ok = frame.run.checkSize(r->string().size() * 2); !ok)
                return propagate(ok, offset);
        }
        return r;
    }
    case Symbol::Member:
        return callMember(frame, *symbol, InvokeKind::Get, args, nullptr, offset);
    case Symbol::Local:
    case Symbol::Global:
    case Symbol::Field:
    case Symbol::Dynamic:
    case Symbol::ExecutedLocal: {
        const Value* base = variableOf(frame, *symbol, checkDefined);
        if (!base) // a call of a function the page does not have
            return raiseAt(errors::TypeMismatch, offset, symbol->name);
        return indexValue(frame, *base, args, *this, offset);
    }
    default:
        return raiseAt(errors::TypeMismatch, offset, symbol->name);
    }
}

Result<Value*> CallExpr::itemRef(Frame& frame, std::shared_ptr<ArrayData>& holder) const
{
    Value* found = variableOf(frame, *symbol, checkDefined);
    if (!found || !found->isArray())
        return nullptr;
    Value& variable = *found;
    auto place = indexes(frame, args);
    if (!place)
        return propagate(place, offset);
    auto item = variable.arrayData()->offset(*place);
    if (!item)
        return raiseAt(errors::SubscriptOutOfRange, offset, symbol->name);
    ArrayData& data = variable.mutableArray();
    holder = variable.arrayData();
    return &data.items[*item];
}

Status CallExpr::call(Frame& frame) const
{
    if (symbol->kind == Symbol::Member) {
        auto r = callMember(frame, *symbol, InvokeKind::Call, args, nullptr, offset);
        if (!r)
            return propagate(r);
        return {};
    }
    if (const Value* base = variableOf(frame, *symbol, false); base && base->isObject()) {
        auto r = invokeObject(frame, *base, QString(), InvokeKind::Call, args, nullptr, *this, offset);
        if (!r)
            return propagate(r);
        return {};
    }
    return Expr::call(frame);
}

Status CallExpr::assign(Frame& frame, const Value& value, bool set) const
{
    if (symbol->kind == Symbol::Member) {
        auto r = callMember(frame, *symbol, set ? InvokeKind::Set : InvokeKind::Let, args, &value, offset);
        if (!r)
            return propagate(r);
        return {};
    }
    auto slot = storageOf(frame, *symbol, checkDefined, offset);
    if (!slot)
        return propagate(slot);
    Value& base = **slot;
    if (set && !value.isObject())
        return raiseAt(errors::ObjectRequired, offset, symbol->name);
    Value stored = value;
    if (!set && base.isArray()) {
        auto v = letValue(value);
        if (!v)
            return propagate(v, offset);
        stored = std::move(*v);
    }
    return assignThrough(frame, base, args, stored, set, *this, offset);
}

QString MemberExpr::text() const
{
    const QString prefix = base->text();
    return prefix.isEmpty() ? name : prefix + u'.' + name;
}

Result<Value> MemberExpr::invoke(Frame& frame, InvokeKind kind, const Value* assigned) const
{
    // an object in a variable is called where it is: invokeObject holds it for the call
    if (const Value* held = base->peek(frame))
        return invokeObject(frame, *held, name, kind, args, assigned, *this, offset);
    auto target = base->eval(frame);
    if (!target)
        return target;
    return invokeObject(frame, *target, name, kind, args, assigned, *this, offset);
}

Result<Value> MemberExpr::eval(Frame& frame) const
{
    return invoke(frame, InvokeKind::Get, nullptr);
}

Status MemberExpr::call(Frame& frame) const
{
    auto r = invoke(frame, InvokeKind::Call, nullptr);
    if (!r)
        return propagate(r);
    return {};
}

Status MemberExpr::assign(Frame& frame, const Value& value, bool set) const
{
    if (set && !value.isObject())
        return raiseAt(errors::ObjectRequired, offset, text());
    auto r = invoke(frame, set ? InvokeKind::Set : InvokeKind::Let, &value);
    if (!r)
        return propagate(r);
    return {};
}

Result<Value> IndexExpr::eval(Frame& frame) const
{
    auto target = base->eval(frame);
    if (!target)
        return target;
    return indexValue(frame, *target, args, *this, offset);
}

Status IndexExpr::call(Frame& frame) const
{
    auto target = base->eval(frame);
    if (!target)
        return propagate(target);
    if (target->isObject()) {
        auto r = invokeObject(frame, *target, QString(), InvokeKind::Call, args, nullptr, *this, offset);
        if (!r)
            return propagate(r);
        return {};
    }
    return Expr::call(frame);
}

Status IndexExpr::assign(Frame& frame, const Value& value, bool set) const
{
    auto target = base->eval(frame);
    if (!target)
        return propagate(target);
    if (!target->isObject())
        return raiseAt(errors::IllegalAssignment, offset, text());
    if (set && !value.isObject())
        return raiseAt(errors::ObjectRequired, offset, text());
    return assignThrough(frame, *target, args, value, set, *this, offset);
}

Result<Value> NewExpr::eval(Frame& frame) const
{
    // a class made by ExecuteGlobal is found by name as the page runs
    const ClassDef* definition = classDef ? classDef : frame.run.dynamicClasses.value(name.toLower());
    if (!definition) {
        // the language's own classes (RegExp) after the script's
        if (std::shared_ptr<Object> builtin = newBuiltinObject(name.toLower()))
            return Value(std::move(builtin));
        return raiseAt(errors::ClassNotDefined, offset, name);
    }
    auto instance = std::make_shared<ClassInstance>(*definition, frame.run);
    keepInstance(frame.run, instance);
    Frame inside {frame.run, nullptr, {}, {}, false, instance.get()};
    for (const auto& [field, bounds] : definition->fieldArrays) {
        auto upper = indexes(inside, bounds);
        if (!upper)
            return propagate(upper, offset);
        auto made = newArray(frame.run, *upper, !bounds.empty()); // `Private a()` is for ReDim
        if (!made)
            return propagate(made, offset);
        instance->fields[static_cast<std::size_t>(field)] = Value::array(std::move(*made));
    }
    if (definition->initialize) {
        auto done = callWithValues(frame.run, *definition->initialize, instance.get(), {}, nullptr);
        if (!done)
            return propagate(done, offset);
    }
    return Value(std::static_pointer_cast<Object>(std::move(instance)));
}

Result<Value> MeExpr::eval(Frame& frame) const
{
    if (!frame.self)
        return raiseAt(errors::ObjectRequired, offset, u"Me"_s);
    // inside Class_Terminate the last reference has gone: Me is Nothing there
    return Value(std::static_pointer_cast<Object>(frame.self->weak_from_this().lock()));
}

Result<Value> UnaryExpr::eval(Frame& frame) const
{
    auto v = evalResolved(frame, *operand);
    if (!v)
        return v;
    auto r = applyUnary(op, *v);
    if (!r)
        return propagate(r, offset);
    return r;
}

Result<Value> BinaryExpr::eval(Frame& frame) const
{
    if (op == Op::Is) {
        auto a = left->eval(frame);
        if (!a)
            return a;
        auto b = right->eval(frame);
        if (!b)
            return b;
        auto r = applyBinary(op, *a, *b);
        if (!r)
            return propagate(r, offset);
        return r;
    }
    // Variables and constants are read where they are, without copies: the loop counters and sums of a page
    // (two whole numbers, no detour through the general rules), and the tests of its Ifs.
    const Value* x = left->peek(frame);
    const Value* y = x ? right->peek(frame) : nullptr;
    if (y && !x->isObject() && !y->isObject()) [[likely]] {
        if (op == Op::Add && isWhole(*x) && isWhole(*y))
            return wholeSum(*x, *y);
        return applied(frame, *x, *y);
    }
    auto a = evalResolved(frame, *left);
    if (!a)
        return a;
    auto b = evalResolved(frame, *right);
    if (!b)
        return b;
    if (op == Op::Add && isWhole(*a) && isWhole(*b)) [[likely]]
        return wholeSum(*a, *b);
    return applied(frame, *a, *b);
}

Result<Value> BinaryExpr::applied(Frame& frame, const Value& a, const Value& b) const
{
    auto r = applyBinary(op, a, b);
    if (!r)
        return propagate(r, offset);
    if (r->isString() && (op == Op::Concat || op == Op::Add)) {
        if (auto ok = frame.run.checkSize(r->string().size() * 2); !ok)
            return propagate(ok, offset);
    }
    return r;
}

// ---- statements ----------------------------------------------------------------------------------------

Outcome Block::exec(Frame& frame) const
{
    for (const StmtPtr& statement : statements) {
        if (auto ok = frame.run.tick(); !ok) [[unlikely]]
            return propagate(ok, statement->offset);
        auto outcome = statement->exec(frame);
        if (!outcome) [[unlikely]] {
            ScriptError& error = outcome.error();
            if (frame.resumeNext && !isFatal(error)) {
                frame.run.err->set(error);
                continue;
            }
            return propagate(outcome, statement->offset);
        }
        if (*outcome != Flow::Normal)
            return outcome;
    }
    return Flow::Normal;
}

void AssignStmt::findSelfAppend()
{
    const auto* name = dynamic_cast<const NameExpr*>(target.get());
    if (set || !name)
        return;
    // `s & a & b` is `(s & a) & b`: walk down the left side to s, gathering the operands on the way
    std::vector<Appended> operands;
    const Expr* left = value.get();
    while (const auto* concat = dynamic_cast<const BinaryExpr*>(left)) {
        if (concat->op != Op::Concat)
            return;
        operands.push_back({concat->right.get(), concat->offset});
        left = concat->left.get();
    }
    const auto* first = dynamic_cast<const NameExpr*>(left);
    if (operands.empty() || !first || first->symbol != name->symbol)
        return;
    appended.assign(operands.rbegin(), operands.rend());
}

// `s = s & a & b` reads s, then a, then b, as the language orders it, and turns each into text as `&`
// would. When s still holds the string it held at the start, that string's buffer grows in place (once the
// copy read here lets go, nothing else holds it), so a loop of appends costs linear time, not quadratic.
// Nothing when s holds no string: the general road takes the statement.
std::optional<Outcome> AssignStmt::appendInPlace(Frame& frame) const
{
    const Value* variable = target->ref(frame);
    if (!variable || !variable->isString())
        return std::nullopt;
    Value left = *variable;
    QString tail;
    // a string of an odd number of bytes joins byte by byte (ChrB's), never in place
    std::optional<Value> bytes;
    if (left.oddByte())
        bytes = left;
    for (const Appended& piece : appended) {
        auto operand = evalResolved(frame, *piece.operand);
        if (!operand)
            return Outcome(propagate(operand));
        if (operand->isNull())
            continue;
        auto text = operand->toString();
        if (!text)
            return Outcome(propagate(text, piece.offset));
        if (bytes || operand->oddByte()) [[unlikely]] {
            const Value before = bytes ? *bytes : Value(left.string() + tail);
            bytes = joinedStrings(before.string(), before.oddByte(), *text, operand->oddByte());
            continue;
        }
        tail += *text;
    }
    const qsizetype units = bytes ? bytes->string().size() : left.string().size() + tail.size();
    if (auto ok = frame.run.checkSize(units * 2); !ok)
        return Outcome(propagate(ok, value->offset));
    // an operand's code may have given s another value meanwhile: s then takes what was read first, joined
    Value* slot = target->ref(frame);
    if (bytes || !slot || !slot->isString() || slot->string().constData() != left.string().constData()
        || slot->string().size() != left.string().size()) {
        Value joined = bytes ? std::move(*bytes) : Value(left.string() + tail);
        if (auto ok = target->assign(frame, joined, false); !ok)
            return Outcome(propagate(ok, offset));
        return Outcome(Flow::Normal);
    }
    left = Value();
    if (auto ok = frame.run.append(*slot, tail); !ok)
        return Outcome(propagate(ok, offset));
    return Outcome(Flow::Normal);
}

Outcome AssignStmt::exec(Frame& frame) const
{
    if (!appended.empty()) {
        if (auto done = appendInPlace(frame))
            return *done;
    }
    auto v = value->eval(frame);
    if (!v)
        return propagate(v);
    if (auto ok = set ? target->assign(frame, *v, true) : target->let(frame, std::move(*v)); !ok)
        return propagate(ok, offset);
    return Flow::Normal;
}

Outcome CallStmt::exec(Frame& frame) const
{
    if (auto ok = call->call(frame); !ok)
        return propagate(ok, offset);
    return Flow::Normal;
}

Outcome IfStmt::exec(Frame& frame) const
{
    for (const auto& [test, body] : branches) {
        auto c = blockCondition(frame, *test, true);
        if (!c)
            return propagate(c);
        if (*c)
            return body.exec(frame);
    }
    return otherwise.exec(frame);
}

Outcome ForStmt::exec(Frame& frame) const
{
    auto* name = static_cast<const NameExpr*>(counter.get());
    auto slot = name->storage(frame);
    if (!slot)
        return propagate(slot);
    auto start = evalResolved(frame, *from);
    if (!start)
        return propagate(start);
    auto end = evalResolved(frame, *to);
    if (!end)
        return propagate(end);
    Value increment = Value::integer(1);
    if (step) {
        auto s = evalResolved(frame, *step);
        if (!s)
            return propagate(s);
        increment = *s;
    }
    for (Value* v : {&*start, &*end, &increment}) {
        if (v->isNull())
            return raiseAt(errors::InvalidUseOfNull, offset);
        if (v->isString()) {
            auto d = v->toDouble();
            if (!d)
                return propagate(d, offset);
            *v = Value(*d);
        } else if (!v->isNumeric() && !v->isEmpty()) {
            return raiseAt(errors::TypeMismatch, offset);
        }
    }
    // the counter takes the widest subtype of start, end and step
    auto widened = applyBinary(Op::Add, *start, Value::integer(0));
    if (!widened)
        return propagate(widened, offset);
    for (const Value* v : {&*end, &increment}) {
        if (v->type() > widened->type() && v->type() != VarType::Boolean && v->type() != VarType::Byte) {
            auto w = v->type() == VarType::Long ? Result<Value>(Value(widened->toLong().value_or(0)))
                                                : applyBinary(Op::Add, *widened, Value::integer(0));
            if (v->type() == VarType::Double || v->type() == VarType::Single)
                w = Value(widened->toDouble().value_or(0));
            if (w)
                widened = *w;
        }
    }
    auto stepSign = compareValues(increment, Value::integer(0));
    if (!stepSign)
        return propagate(stepSign, offset);
    const bool down = stepSign->value_or(0) < 0;
    if (auto ok = frame.run.store(**slot, std::move(*widened)); !ok)
        return propagate(ok, offset);
    Value& variable = **slot;
    for (;;) {
        // whole-number counters, the common case, skip the general comparison and addition
        const bool fast = isWhole(variable) && isWhole(*end) && isWhole(increment);
        if (fast) [[likely]] {
            const qint64 i = wholeOf(variable), last = wholeOf(*end);
            if (down ? i < last : i > last)
                break;
        } else {
            auto c = compareValues(variable, *end);
            if (!c)
                return propagate(c, offset);
            if (!*c || (down ? **c < 0 : **c > 0))
                break;
        }
        // a body's statements count their own steps; an empty body, or a general counter, spends one a turn
        if (!fast || body.statements.empty()) {
            if (auto ok = frame.run.tick(); !ok)
                return propagate(ok, offset);
        }
        if (auto done = loopEnd(body.exec(frame), Flow::ExitFor))
            return *done;
        // the counter keeps its own subtype while the sum fits
        if (fast && isWhole(variable)) {
            variable = wholeResult(wholeOf(variable) + wholeOf(increment), variable.type() == VarType::Integer);
            continue;
        }
        auto next = applyBinary(Op::Add, variable, increment);
        if (!next)
            return propagate(next, offset);
        variable = std::move(*next);
    }
    return Flow::Normal;
}

Outcome ForEachStmt::exec(Frame& frame) const
{
    auto* name = static_cast<const NameExpr*>(element.get());
    auto slot = name->storage(frame);
    if (!slot)
        return propagate(slot);
    auto source = collection->eval(frame);
    if (!source)
        return propagate(source);
    std::vector<Value> items;
    if (source->isArray()) {
        items = storedOrder(*source->arrayData());
    } else if (source->isObject() && !source->isNothing()) {
        auto listed = source->object()->enumerate();
        if (!listed)
            return raiseAt(errors::ObjectNotACollection, offset);
        items = std::move(*listed);
    } else {
        return raiseAt(errors::ObjectNotACollection, offset);
    }
    for (Value& item : items) {
        if (auto ok = frame.run.tick(); !ok)
            return propagate(ok, offset);
        if (auto ok = frame.run.store(**slot, std::move(item)); !ok)
            return propagate(ok, offset);
        if (auto done = loopEnd(body.exec(frame), Flow::ExitFor))
            return *done;
    }
    return Flow::Normal;
}

Outcome DoStmt::exec(Frame& frame) const
{
    for (;;) {
        if (auto ok = frame.run.tick(); !ok)
            return propagate(ok, offset);
        if (testFirst && condition) {
            auto c = blockCondition(frame, *condition, !until);
            if (!c)
                return propagate(c);
            if (*c == until)
                break;
        }
        // While...Wend has no Exit of its own: an Exit Do inside it belongs to a loop around it
        if (auto done = loopEnd(body.exec(frame), isWhileWend ? Flow::Normal : Flow::ExitDo))
            return *done;
        if (!testFirst && condition) {
            // the statement after `Loop While c` is the one after the loop
            auto c = blockCondition(frame, *condition, until);
            if (!c)
                return propagate(c);
            if (*c == until)
                break;
        }
    }
    return Flow::Normal;
}

Outcome SelectStmt::exec(Frame& frame) const
{
    // under On Error Resume Next a failing test goes on inside the block: in the first case for the subject,
    // in the case for one of its tests
    auto failed = [&frame](ScriptError error, const Block& block) -> Outcome {
        if (!frame.resumeNext || isFatal(error))
            return std::unexpected(std::move(error));
        frame.run.err->set(error);
        return block.exec(frame);
    };
    auto subjectValue = evalResolved(frame, *subject);
    if (!subjectValue)
        return failed(std::move(subjectValue.error()), cases.empty() ? otherwise : cases.front().body);
    for (const Case& branch : cases) {
        for (const Test& test : branch.tests) {
            // a comparison's error that has no place of its own is placed at the test
            auto atTest = [&test](ScriptError error) {
                if (error.offset < 0)
                    error.offset = test.first->offset;
                return error;
            };
            auto first = evalResolved(frame, *test.first);
            if (!first)
                return failed(std::move(first.error()), branch.body);
            bool match = false;
            if (test.kind == Test::Range) {
                auto last = evalResolved(frame, *test.last);
                if (!last)
                    return failed(std::move(last.error()), branch.body);
                auto low = compareValues(*subjectValue, *first);
                auto high = compareValues(*subjectValue, *last);
                if (!low || !high)
                    return failed(atTest(!low ? low.error() : high.error()), branch.body);
                match = *low && *high && **low >= 0 && **high <= 0;
            } else {
                auto r = applyBinary(test.kind == Test::Compare ? test.op : Op::Eq, *subjectValue, *first);
                if (!r)
                    return failed(atTest(std::move(r.error())), branch.body);
                match = r->type() == VarType::Boolean && r->boolean();
            }
            if (match)
                return branch.body.exec(frame);
        }
    }
    return otherwise.exec(frame);
}

Outcome DimStmt::exec(Frame& frame) const
{
    for (const Item& item : items) {
        auto* name = static_cast<const NameExpr*>(item.variable.get());
        auto slot = name->storage(frame);
        if (!slot)
            return propagate(slot);
        auto upper = indexes(frame, item.bounds);
        if (!upper)
            return propagate(upper, offset);
        auto made = newArray(frame.run, *upper, !redim && !item.bounds.empty());
        if (!made)
            return propagate(made, offset);
        std::shared_ptr<ArrayData> data = std::move(*made);
        Value& variable = **slot;
        if (redim) {
            if (variable.isArray() && (variable.arrayData()->fixed || variable.arrayData()->locks > 0))
                return raiseAt(errors::ArrayFixedOrLocked, offset);
            if (preserve && variable.isArray() && !variable.arrayData()->upper.empty()) {
                const ArrayData& old = *variable.arrayData();
                if (old.upper.size() != upper->size())
                    return raiseAt(errors::SubscriptOutOfRange, offset);
                for (std::size_t d = 0; d + 1 < upper->size(); ++d)
                    if (old.upper[d] != (*upper)[d])
                        return raiseAt(errors::SubscriptOutOfRange, offset);
                // only the last dimension changes, so each row keeps its leading items
                const std::size_t oldRow = static_cast<std::size_t>(old.upper.back()) + 1;
                const std::size_t newRow = static_cast<std::size_t>(upper->back()) + 1;
                const std::size_t rows = oldRow == 0 ? 0 : old.items.size() / oldRow;
                for (std::size_t r = 0; r < rows; ++r)
                    for (std::size_t c = 0; c < std::min(oldRow, newRow); ++c)
                        data->items[r * newRow + c] = old.items[r * oldRow + c];
                if (auto ok = frame.run.store(variable, Value::array(std::move(data))); !ok)
                    return propagate(ok, offset);
                continue;
            }
        }
        if (auto ok = frame.run.store(variable, Value::array(std::move(data))); !ok)
            return propagate(ok, offset);
    }
    return Flow::Normal;
}

Outcome EraseStmt::exec(Frame& frame) const
{
    auto slot = static_cast<const NameExpr*>(variable.get())->storage(frame);
    if (!slot)
        return propagate(slot);
    Value& v = **slot;
    if (!v.isArray())
        return raiseAt(errors::TypeMismatch, offset);
    if (v.arrayData()->locks > 0)
        return raiseAt(errors::ArrayFixedOrLocked, offset);
    auto data = std::make_shared<ArrayData>();
    if (v.arrayData()->fixed) {
        data->upper = v.arrayData()->upper;
        data->items.resize(v.arrayData()->items.size());
        data->fixed = true;
    }
    if (auto ok = frame.run.store(v, Value::array(std::move(data))); !ok)
        return propagate(ok, offset);
    return Flow::Normal;
}

Outcome OnErrorStmt::exec(Frame& frame) const
{
    frame.resumeNext = resumeNext;
    frame.run.err->clear();
    return Flow::Normal;
}

Outcome WithStmt::exec(Frame& frame) const
{
    auto held = object->eval(frame);
    if (!held)
        return propagate(held);
    Value* slot = holder->ref(frame);
    if (auto ok = frame.run.store(*slot, std::move(*held)); !ok)
        return propagate(ok, offset);
    auto outcome = body.exec(frame);
    // the block lets go of its object at End With
    (void)frame.run.store(*slot, Value());
    return outcome;
}

Outcome ExecuteStmt::exec(Frame& frame) const
{
    auto source = evalResolved(frame, *text);
    if (!source)
        return propagate(source);
    auto code = source->toString();
    if (!code)
        return propagate(code, offset);
    if (auto done = executeText(frame, *code, global); !done)
        return propagate(done, offset);
    return Flow::Normal;
}

Outcome RandomizeStmt::exec(Frame& frame) const
{
    double value = QTime::currentTime().msecsSinceStartOfDay() / 1000.0; // Timer
    if (seed) {
        auto v = evalResolved(frame, *seed);
        if (!v)
            return propagate(v);
        auto d = v->toDouble();
        if (!d)
            return propagate(d, offset);
        value = *d;
    }
    frame.run.random.randomize(value);
    return Flow::Normal;
}

} // namespace kiv::vbscript
