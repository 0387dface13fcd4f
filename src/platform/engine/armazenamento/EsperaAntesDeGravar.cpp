// EsperaAntesDeGravar: the action before a commit in a thread of its own, and the wait for it.
#include "platform/engine/armazenamento/EsperaAntesDeGravar.h"

namespace motor::detalhe {

namespace {
thread_local EsperaAntesDeGravar* atual = nullptr;
}  // namespace

EsperaAntesDeGravar::EsperaAntesDeGravar(const std::function<void()>& acao) : anterior_(atual) {
    if (acao) acao_ = std::async(std::launch::async, acao);
    atual = this;
}

EsperaAntesDeGravar::~EsperaAntesDeGravar() {
    esperar();
    atual = anterior_;
}

bool EsperaAntesDeGravar::esperar() {
    if (acao_.valid()) {
        try {
            acao_.get();
        } catch (...) {
            falha_ = std::current_exception();
        }
    }
    return falha_ == nullptr;
}

void EsperaAntesDeGravar::concluir() {
    if (!esperar()) std::rethrow_exception(falha_);
}

bool esperarAntesDeEscrever() {
    return atual == nullptr || atual->esperar();
}

}  // namespace motor::detalhe
