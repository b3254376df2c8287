#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Android/JavaInstance.h"
#include "Android/JavaValue.h"

namespace orrin {

class SimClass;

// An object of a simulated class. Its declared fields are what Java code can
// read and write; the store keeps its own private state next to them
// (Peek/Poke), such as whether an ad was created or which listener it calls.
class SimObject : public JavaInstance, public std::enable_shared_from_this<SimObject> {
public:
    explicit SimObject(std::shared_ptr<SimClass> cls);

    std::string ClassName() const override;
    bool IsInstanceOf(std::string_view classOrInterface) const override;
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override;
    JavaValue GetField(const std::string& name) const override;
    void SetField(const std::string& name, const JavaValue& value) override;
    std::string ToString() const override;

    SimClass& Class() const { return *class_; }
    // Java's identity hash, as toString prints it.
    uint32_t IdentityHash() const { return hash_; }

    // Field values and private state, without a record line.
    JavaValue Peek(const std::string& key) const;
    void Poke(const std::string& key, JavaValue value);

private:
    std::shared_ptr<SimClass> class_;
    uint32_t hash_;
    mutable std::mutex mutex_;
    std::map<std::string, JavaValue, std::less<>> values_;
};

}  // namespace orrin
