/*
 * Makes Animator known to a type registry under the name "Animator".
 */
#include "Animation/AnimationTypes.h"

#include "Animation/Animator.h"
#include "Core/TypeRegistry.h"

namespace orrin {

void RegisterAnimationTypes(TypeRegistry& registry) { registry.Register<Animator>("Animator"); }

}  // namespace orrin
