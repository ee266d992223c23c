/*
 * Maps class names to factories, so a push reply handler can be chosen by name at run time and
 * made anew for each request.
 */
#include "quotes/data/IMFunctionRegistry.h"

#include "quotes/data/HQFunction1.h"
#include "quotes/data/HQFunction10000.h"
#include "quotes/data/HQFunction10001.h"
#include "quotes/data/HQFunction10003.h"
#include "quotes/data/HQFunction101.h"
#include "quotes/data/HQFunction103.h"
#include "quotes/data/HQFunction3.h"
#include "quotes/data/HQFunction99.h"

namespace {

// C++ has no portable way to get a class's name, so it is written beside T and the two must be
// kept in step.
template <class T>
void add(IMFunctionRegistry& registry, const char* name) {
  registry.registerFunction(name, [] { return std::make_unique<T>(); });
}

}  // namespace

IMFunctionRegistry& IMFunctionRegistry::shared() {
  // The static's initializer runs once even when first calls race, but later registrations take no
  // lock.
  static IMFunctionRegistry* registry = [] {
    auto* r = new IMFunctionRegistry;  // lives for the whole process
    add<HQFunction1>(*r, "HQFunction1");
    add<HQFunction3>(*r, "HQFunction3");
    add<HQFunction99>(*r, "HQFunction99");
    add<HQFunction101>(*r, "HQFunction101");
    add<HQFunction103>(*r, "HQFunction103");
    add<HQFunction10000>(*r, "HQFunction10000");
    add<HQFunction10001>(*r, "HQFunction10001");
    add<HQFunction10003>(*r, "HQFunction10003");
    return r;
  }();
  return *registry;
}

void IMFunctionRegistry::registerFunction(const std::string& className, Factory factory) {
  // Registering a name again replaces its earlier factory.
  factories_[className] = std::move(factory);
}

std::unique_ptr<IMBaseFunction> IMFunctionRegistry::make(const std::string& className) const {
  auto it = factories_.find(className);
  return it == factories_.end() ? nullptr : it->second();
}
