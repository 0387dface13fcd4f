// CamadaDados: the program's one data layer, created on first use.
//
// The program installs the dependencies once at start, before the window loads:
//     dados::InstalarCamadaDados({sistema, caixa, motor::DBEngine::Padrao(), sPastaSistema, ""});
// then calls the layer as CamadaDados()->BASE_Definir(...). The shared pointer returned keeps
// the layer alive until the statement that called it ends, even when that call releases the
// global reference (the version hand-off does). LiberarCamadaDados() releases it at unload.
#pragma once

#include <memory>

#include "data/Camada_BaseDados.h"

namespace dados {

// Stores what the layer will be created from; replaces earlier dependencies.
void InstalarCamadaDados(const DependenciasCamada& dependencias);

// The global layer, created on first call. Raises base::Erro 91 when no dependencies were
// installed.
std::shared_ptr<Camada_BaseDados> CamadaDados();

// Drops the global reference (the layer closes its database when the last holder lets go); the
// next CamadaDados() creates a new one. Harmless when there is none.
void LiberarCamadaDados();

}  // namespace dados
