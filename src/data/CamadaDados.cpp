// CamadaDados: the global layer and the dependencies it is created from.
#include "data/CamadaDados.h"

#include <optional>

namespace dados {

namespace {

std::optional<DependenciasCamada>& dependenciasInstaladas() {
    static std::optional<DependenciasCamada> dependencias;
    return dependencias;
}

std::shared_ptr<Camada_BaseDados>& global() {
    static std::shared_ptr<Camada_BaseDados> camada;
    return camada;
}

}  // namespace

void InstalarCamadaDados(const DependenciasCamada& dependencias) {
    dependenciasInstaladas().emplace(dependencias);
}

std::shared_ptr<Camada_BaseDados> CamadaDados() {
    if (!global()) {
        if (!dependenciasInstaladas()) {
            throw base::Erro(91, "A camada de dados foi usada antes de ser instalada.",
                             "CamadaDados");
        }
        global() = std::make_shared<Camada_BaseDados>(*dependenciasInstaladas());
    }
    return global();
}

void LiberarCamadaDados() {
    global().reset();
}

}  // namespace dados
