#include "engine.h"

#include "classinstance.h"
#include "interpreter.h"
#include "localeformat.h"
#include "parser.h"
#include "program.h"

namespace kiv::vbscript {

namespace {

// The error with the file, line and column its offset stands at.
ScriptError located(ScriptError error, const SourceMap& map, QStringView source)
{
    const SourcePosition where = map.locate(source, error.offset < 0 ? 0 : error.offset);
    error.file = where.file;
    error.line = where.line;
    error.column = where.column;
    return error;
}

} // namespace

SourcePosition SourceMap::locate(QStringView source, qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, source.size());
    const SourceSpan* span = nullptr;
    for (const SourceSpan& candidate : spans) {
        if (candidate.start > offset)
            break;
        if (offset <= candidate.start + candidate.length)
            span = &candidate;
    }
    if (span && !span->verbatim)
        return {span->file, span->line, span->column};
    const qsizetype from = span ? span->start : 0;
    int line = span ? span->line : 1;
    int column = span ? span->column : 1;
    for (qsizetype i = from; i < offset; ++i) {
        if (source[i] == u'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {span ? span->file : file, line, column};
}

Result<std::shared_ptr<const Program>> compile(const QString& source, const SourceMap& map)
{
    auto data = parse(source);
    if (!data)
        return std::unexpected(located(std::move(data.error()), map, source));
    (*data)->map = map;
    return std::make_shared<const Program>(std::move(*data));
}

Status run(const Program& program, const RunContext& context)
{
    const ProgramData& data = program.data();
    Run state(data, context);
    const LocaleScope locale(state.locale.get());
    for (const auto& [name, object] : context.objects) {
        const int slot = data.globalSlot(name);
        if (slot < 0)
            continue;
        state.globals[static_cast<std::size_t>(slot)] = Value(object);
        state.defined[static_cast<std::size_t>(slot)] = true;
    }
    Frame frame {state, nullptr, {}, {}, false};
    auto outcome = data.main.exec(frame);
    // The page's objects go while the run can still answer their Class_Terminate, and the host's own objects
    // (Response) last, after the instances still held, which may write in theirs.
    std::vector<bool> host(state.globals.size());
    for (const auto& [name, object] : context.objects)
        if (const int slot = data.globalSlot(name); slot >= 0)
            host[static_cast<std::size_t>(slot)] = true;
    for (std::size_t slot = 0; slot < state.globals.size(); ++slot)
        if (static_cast<int>(slot) != data.errSlot && !host[slot])
            Value released = std::move(state.globals[slot]);
    for (Value& global : state.dynamicGlobals)
        Value released = std::move(global);
    endInstances(state);
    for (std::size_t slot = 0; slot < state.globals.size(); ++slot)
        if (host[slot])
            Value released = std::move(state.globals[slot]);
    if (!outcome) {
        if (outcome.error().endOfPage)
            return {};
        return std::unexpected(located(std::move(outcome.error()), data.map, data.source));
    }
    return {};
}

} // namespace kiv::vbscript
