// InstrucoesEstrutura: what each queued schema change does on each database kind (statements
// and direct changes of the engine's table definitions), the description of each step, the
// Access-to-SQL Server type mapping and the errors the schema-change run lets pass.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Regional.h"
#include "data/Camada_BaseDados_Estrutura.h"
#include "data/dialect/Dialeto.h"

namespace dados {

// The kinds of step of a schema-change run; each selects its own tolerated errors.
enum class PassoEstrutura {
    Nenhum,
    CriarTabela,
    ApagarTabela,
    RenomearTabela,
    CriarCampo,
    ApagarCampo,
    RenomearCampo,
    ValorPadrao,
    Tamanho,
    CriarIndice,
    ApagarIndice,
    RenomearIndice,
};

enum class FilaEstrutura { Tabela, Campo, Indice };

// The step kind of an entry of `fila` by its TipoOperacao; nothing for a value the queue does
// not list (such an entry is never applied).
std::optional<PassoEstrutura> PassoDaEntrada(FilaEstrutura fila, int32_t tipoOperacao);

// One action of a change, in the order the run carries them out.
struct AcaoEstrutura {
    enum class Tipo {
        Instrucao,           // `texto` is a statement for COMANDO_Executar
        RenomearTabela,      // table Tabela takes the name `texto`
        RenomearCampo,       // field Campo of Tabela takes the name `texto`
        RenomearIndice,      // index Indice of Tabela takes the name `texto`
        DefinirValorPadrao,  // field Campo of Tabela takes the default value `texto`
    };
    Tipo tipo = Tipo::Instrucao;
    std::string texto;
    bool operator==(const AcaoEstrutura&) const = default;
};

// The actions of `entrada` as step `passo` in `dialeto`. Raises base::Erro (5 for a TEXT size
// without ")", 13 for a size that is not a number, 6 for one past 16 bits) when a field
// definition cannot be mapped for SQL Server; no other failure.
std::vector<AcaoEstrutura> AcoesEstrutura(PassoEstrutura passo,
                                          const Camada_BaseDados_Estrutura& entrada,
                                          const Dialeto& dialeto);

// The description of the step for the error report: a title line, then CR LF TAB label value
// per detail. "" for Nenhum.
std::string DetalheEstrutura(PassoEstrutura passo, const Camada_BaseDados_Estrutura& entrada);

// The SQL Server form of a field definition written as name, blank, Access type word (or the
// type word alone): "NOME TEXT(40)" gives "NOME NVARCHAR(40)", "ID COUNTER" gives
// "ID INT IDENTITY(1,1) NOT NULL", an unknown type word gives BIT. Raises as AcoesEstrutura.
std::string TrocarTipoCampo(const std::string& vCampo, const base::Regional& regional);

// True when error `numero` means that the change of step `passo` is already in place on
// database kind `tipoBanco`.
bool ErroToleradoEstrutura(PassoEstrutura passo, int32_t tipoBanco, int32_t numero);

// True when error `numero` is a busy database for the run's retry question.
bool EOcupadoEstrutura(int32_t tipoBanco, int32_t numero);

}  // namespace dados
