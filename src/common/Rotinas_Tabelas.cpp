// Rotinas: copying a table's definition from one database to another, and the field values of
// one record into another, through the engine's objects.
#include <memory>
#include <string>
#include <vector>

#include "base/Erro.h"
#include "base/Texto.h"
#include "common/Rotinas.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"

namespace comum {

namespace {

// What is taken over of a source field.
struct CampoCopiado {
    std::string nome;
    int16_t tipo;
    int32_t tamanho;
    int32_t atributos;
    std::string valorPadrao;
    bool permiteVazio;
};

// True when the list (",NOME,QTD,") holds the field's name in upper case.
bool naLista(const std::string& lista, const std::string& nome) {
    return base::InStr(lista, "," + base::UCase(nome) + ",") > 0;
}

// The field named `nome` (compared in upper case): the one at position `i` when it has that
// name, else the first of that name; null when there is none.
motor::Field* campoDeMesmoNome(motor::Fields& campos, int32_t i, const std::string& nome) {
    const std::string procurado = base::UCase(nome);
    if (i < campos.Count() && base::UCase(campos(i).Name()) == procurado) return &campos(i);
    for (int32_t j = 0; j < campos.Count(); ++j) {
        if (base::UCase(campos(j).Name()) == procurado) return &campos(j);
    }
    return nullptr;
}

}  // namespace

bool Rotinas::CopiarEstruturaTabela(motor::Database& vBancoOrigem, motor::Database& vBancoDestino,
                                    const std::string& vTabelaOrigem, std::string& vTabelaDestino,
                                    bool vCopiarIndices) {
    // A table copied onto itself would be deleted with its rows before being read: it already
    // has its own structure, so nothing is to be done.
    const bool mesmoBanco =
        &vBancoOrigem == &vBancoDestino || vBancoOrigem.Name() == vBancoDestino.Name();
    if (mesmoBanco && base::IguaisSemCaixa(vTabelaOrigem, vTabelaDestino)) return true;
    try {
        motor::TableDefs& tabelasDestino = vBancoDestino.TableDefs();
        for (int32_t i = 0; i < tabelasDestino.Count(); ++i) {
            const std::string nome = tabelasDestino(i).Name();
            if (base::IguaisSemCaixa(nome, vTabelaDestino)) {
                tabelasDestino.Delete(nome);
                break;
            }
        }
        std::unique_ptr<motor::TableDef> nova = vBancoDestino.CreateTableDef();
        const int32_t ponto = base::InStr(vTabelaDestino, ".");
        if (ponto > 0) vTabelaDestino = base::Mid(vTabelaDestino, ponto + 1);
        nova->Name(vTabelaDestino);

        motor::TableDef& origem = vBancoOrigem.TableDefs()(vTabelaOrigem);
        std::vector<CampoCopiado> campos;
        for (const auto& campo : origem.Fields()) {
            const int16_t tipo = campo->Type();
            const bool textoOuMemo = tipo == static_cast<int16_t>(motor::TipoCampo::Texto) ||
                                     tipo == static_cast<int16_t>(motor::TipoCampo::Memo);
            campos.push_back({campo->Name(), tipo, campo->Size(), campo->Attributes(),
                              campo->DefaultValue(), textoOuMemo || campo->AllowZeroLength()});
        }
        for (const CampoCopiado& c : campos) {
            std::unique_ptr<motor::Field> campo = nova->CreateField(c.nome, c.tipo, c.tamanho);
            campo->Attributes(c.atributos);
            if (c.permiteVazio) campo->AllowZeroLength(true);
            campo->DefaultValue(c.valorPadrao);
            nova->Fields().Append(std::move(campo));
        }
        if (vCopiarIndices) {
            for (const auto& indice : origem.Indexes()) {
                std::unique_ptr<motor::Index> novo = nova->CreateIndex(indice->Name());
                for (const auto& chave : indice->Fields()) {
                    std::unique_ptr<motor::Field> parte = novo->CreateField(chave->Name());
                    parte->Attributes(chave->Attributes());  // the key part's direction
                    novo->Fields().Append(std::move(parte));
                }
                novo->Unique(indice->Unique());
                nova->Indexes().Append(std::move(novo));
            }
        }
        tabelasDestino.Append(std::move(nova));
        return true;
    } catch (const base::Erro&) {
        return false;
    }
}

bool Rotinas::CopiarCamposRegistro(motor::Recordset& vRecordsetOrigem,
                                   motor::Recordset& vRecordsetDestino,
                                   const std::string& vCamposNaoCopiar,
                                   const std::string& vCamposZerar) {
    const base::Valor zero(int16_t{0});
    try {
        motor::Fields& origem = vRecordsetOrigem.Fields();
        motor::Fields& destino = vRecordsetDestino.Fields();
        if (origem.Count() < destino.Count()) {
            for (int32_t i = 0; i < origem.Count(); ++i) {
                const std::string nome = origem(i).Name();
                const bool copiar = !naLista(vCamposNaoCopiar, nome);
                if (!copiar && !naLista(vCamposZerar, nome)) continue;
                // The target field of the same name, wherever it stands: the field at the
                // same position may be another one.
                motor::Field* alvo = campoDeMesmoNome(destino, i, nome);
                if (alvo != nullptr) alvo->Value(copiar ? origem(i).Value() : zero);
            }
        } else {
            for (int32_t i = 0; i < destino.Count(); ++i) {
                const std::string nome = destino(i).Name();
                if (!naLista(vCamposNaoCopiar, nome)) {
                    const motor::Field* fonte = campoDeMesmoNome(origem, i, nome);
                    if (fonte != nullptr) destino(i).Value(fonte->Value());
                } else if (naLista(vCamposZerar, nome)) {
                    destino(i).Value(zero);
                }
            }
        }
        return true;
    } catch (const base::Erro&) {
        return false;
    }
}

}  // namespace comum
