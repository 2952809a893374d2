#pragma once

#include "object.h"
#include "value.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kiv::vbscript {

// A compiled script: immutable, so several threads may run it at once, each run with its own variables.
class Program;

// Where a stretch of the compiled source came from. A host that builds the source from a page (text between
// blocks turned into writes, includes spliced in) names for each stretch the file, line and column it
// started at. In a verbatim stretch positions inside it follow its text; in a made-up stretch (a write of
// page text) every position is its start.
struct SourceSpan
{
    qsizetype start = 0; // offset in the compiled source
    qsizetype length = 0;
    QString file;
    int line = 1;
    int column = 1;
    bool verbatim = true;
};

struct SourcePosition
{
    QString file;
    int line = 1;
    int column = 1;
};

struct SourceMap
{
    QString file; // for every position no span covers (the source's own lines and columns)
    std::vector<SourceSpan> spans; // in order of start, not overlapping

    SourcePosition locate(QStringView source, qsizetype offset) const;
};

// Compiles once; the program is then run by any number of requests. A syntax error is an error value with
// the position the source map gives it.
Result<std::shared_ptr<const Program>> compile(const QString& source, const SourceMap& map = {});

struct RunLimits
{
    qint64 steps = 200'000'000; // statements and loop turns: a few seconds of work
    int depth = 200; // nested procedure calls
    qint64 memoryBytes = qint64(64) * 1024 * 1024; // largest string or array a run may build
};

struct RunContext
{
    // The host's named objects (Request, Response, Session, Application, Server), found without case.
    std::vector<std::pair<QString, std::shared_ptr<Object>>> objects;
    // The language's CreateObject(progId); a missing hook makes it "ActiveX component can't create object".
    std::function<Result<std::shared_ptr<Object>>(const QString& progId)> createObject;
    RunLimits limits;
    // The run's LCID, which SetLocale and GetLocale change and read and CStr and the Format functions follow. A
    // host that lets its own objects set it too (Response.LCID) shares the cell; null: the run keeps its own,
    // beginning at 1033 (United States English).
    std::shared_ptr<qint32> locale;
    // Set by the host (a page's time-out) to stop the run at the next statement.
    const std::atomic<bool>* cancel = nullptr;
};

// An object of a class the language itself provides, by its ProgID ("VBScript.RegExp", "Scripting.Dictionary"):
// what CreateObject makes, and what a host's own CreateObject makes before it looks in its table; null for any
// other ProgID.
std::shared_ptr<Object> createLanguageObject(const QString& progId);

// Runs the program's global code once. A page the host ended (ScriptError::endPage) is a success.
Status run(const Program& program, const RunContext& context);
inline Status run(const std::shared_ptr<const Program>& program, const RunContext& context)
{
    return run(*program, context);
}

} // namespace kiv::vbscript
