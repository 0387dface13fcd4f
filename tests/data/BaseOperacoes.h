// The fixture of the tests of counter keys, keyed lookup, record copying and inserting: the
// data layer's fixture with a few statements and readings of its own.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/BaseTeste.h"

namespace testes_dados {

class BaseOperacoes : public BaseTeste {
  protected:
    // Runs statements on the open database, past the layer.
    void executar(std::initializer_list<std::string> sqls) {
        for (const std::string& sql : sqls) camada().BancoDados->Execute(sql);
    }
    // One column of the first row of a query, as text ("<nenhuma>" without a row, "<nulo>").
    std::string valor(const std::string& sql, const std::string& campo) {
        auto rs = camada().BancoDados->OpenRecordset(sql, motor::dbOpenSnapshot);
        if (rs->Eof()) return "<nenhuma>";
        const base::Valor& v = rs->Fields(campo).Value();
        return v.eNulo() ? "<nulo>" : v.texto(sistema.regional());
    }
    // The pending field/value list as (comCampo, comValor) pairs.
    std::vector<std::pair<std::string, std::string>> pares() {
        std::vector<std::pair<std::string, std::string>> lista;
        for (const auto& par : camada().EditarCampoValor)
            lista.emplace_back(par.comCampo, par.comValor);
        return lista;
    }
    // The SQL of a query definition of the open file.
    std::string sqlDaDefinicao(const std::string& nome) {
        return camada().BancoDados->QueryDefs()(nome).SQL();
    }
};

}  // namespace testes_dados
