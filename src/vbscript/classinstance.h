#pragma once

#include "object.h"
#include "tree.h"

#include <memory>

namespace kiv::vbscript {

struct Run;

// An object made by `New` from a class of the script: its variables, and its members run as the class's
// procedures with the instance as `Me`. Class_Terminate runs when the last reference goes, or at the end of
// the run that made the instance for one still held then (by the host, or by another instance in a cycle).
class ClassInstance final : public Object, public std::enable_shared_from_this<ClassInstance>
{
public:
    ClassInstance(const ClassDef& definition, Run& run);
    ~ClassInstance() override;
    ClassInstance(const ClassInstance&) = delete;
    ClassInstance& operator=(const ClassInstance&) = delete;

    QString typeName() const override { return m_definition.name; }
    // A public member by name; the empty name is the default member.
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args,
                         const Value* assigned = nullptr) override;
    // Any member, private ones too: the way the class's own code reaches them.
    Result<Value> invokeFromInside(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned);
    Result<Value> invokeMember(int member, InvokeKind kind, std::span<Value> args, const Value* assigned);

    const ClassDef& definition() const { return m_definition; }
    std::vector<Value> fields;

    // At the end of its run: Class_Terminate, unless it ran already.
    void terminate();

private:
    Result<Value> field(Value& slot, InvokeKind kind, std::span<Value> args, const Value* assigned);
    Result<Value> invokeNamed(const QString& name, bool inside, InvokeKind kind, std::span<Value> args,
                              const Value* assigned);

    const ClassDef& m_definition;
    Run& m_run;
    std::weak_ptr<const bool> m_runAlive; // expired once the run has ended: then nothing of the class runs
    bool m_terminated = false;
};

// Registers an instance the run made.
void keepInstance(Run& run, const std::shared_ptr<ClassInstance>& instance);
// The end of the run's instances that are still held: each one's Class_Terminate, and then every instance's
// variables go, so that instances holding each other in a cycle are freed with the run and one the host keeps
// (in the Session) is an empty object from then on.
void endInstances(Run& run);

} // namespace kiv::vbscript
