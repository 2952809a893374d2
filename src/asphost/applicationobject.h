#pragma once

#include "contents.h"

#include <atomic>
#include <mutex>

namespace kiv::asp {

// What every page of the site shares: the Application's values and the lock of Application.Lock.
struct ApplicationState
{
    SessionState values {0, 0}; // keyed values as a session keeps them; number and timeout unused
    std::timed_mutex lock;
};

// The Application object of one page run. Lock waits for another page's lock (while watching the run's
// cancel flag, so a page stuck waiting still ends at its time-out); the run's lock is released when the
// page ends, whether or not it called Unlock.
class ApplicationObject final : public vbscript::Object
{
public:
    ApplicationObject(ApplicationState& state, const std::atomic<bool>* cancel);
    ~ApplicationObject() override;

    QString typeName() const override { return QStringLiteral("IApplicationObject"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;
    Result<std::vector<Value>> enumerate() override;

    void unlock();
    void setStaticObjects(std::shared_ptr<vbscript::Object> objects) { m_staticObjects = std::move(objects); }

private:
    ApplicationState& m_state;
    const std::atomic<bool>* m_cancel;
    bool m_holding = false;
    std::shared_ptr<ContentsObject> m_contents;
    std::shared_ptr<vbscript::Object> m_staticObjects;
};

} // namespace kiv::asp
