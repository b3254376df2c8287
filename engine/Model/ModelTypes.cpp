/*
 * Registers ModelRenderer with the given type registry under the name "ModelRenderer".
 */
#include "Model/ModelTypes.h"

#include "Core/TypeRegistry.h"
#include "Model/ModelRenderer.h"

namespace orrin {

void RegisterModelTypes(TypeRegistry& registry) {
    registry.Register<ModelRenderer>("ModelRenderer");
}

}  // namespace orrin
