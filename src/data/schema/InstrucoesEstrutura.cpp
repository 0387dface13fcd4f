// Schema-change statements: the actions and step descriptions of each queued change on Access
// and on SQL Server, the Access-to-SQL Server type mapping and the run's tolerated errors.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "base/Erro.h"
#include "base/Texto.h"
#include "base/Valor.h"
#include "data/Codigos.h"
#include "data/schema/InstrucoesEstrutura.h"

namespace dados {

namespace {

using Tipo = AcaoEstrutura::Tipo;

// Marks the text as a complete SQL statement. In the other action kinds built below, the text is
// only a new name or a default value.
AcaoEstrutura instrucao(std::string texto) {
    return {Tipo::Instrucao, std::move(texto)};
}

// The type words of the callers' field definitions and their SQL Server types; TEXT takes
// its size and any other word is BIT.
constexpr std::array<std::pair<const char*, const char*>, 10> kTipos = {{
    {"MEMO", "NVARCHAR(MAX)"},
    {"BYTE", "TINYINT"},
    {"INTEGER", "SMALLINT"},
    {"LONG", "INT"},
    {"SINGLE", "REAL"},
    {"DOUBLE", "FLOAT"},
    {"DATE", "DATETIME"},
    {"DATETIME", "DATETIME"},
    {"CURRENCY", "MONEY"},
    {"COUNTER", "INT IDENTITY(1,1) NOT NULL"},
}};

// The field list of a table creation for SQL Server: each piece trimmed and mapped, joined by
// a bare comma.
std::string listaSqlServer(const std::string& campos, const base::Regional& regional) {
    std::string lista;
    const std::vector<std::string> pecas = base::Split(campos, ",");
    // Every comma separates two fields, so a definition must not contain one of its own. "ID
    // COUNTER, NOME TEXT(50)" becomes "ID INT IDENTITY(1,1) NOT NULL,NOME NVARCHAR(50)".
    for (size_t i = 0; i < pecas.size(); ++i) {
        if (i > 0) lista += ",";
        // The trim must come before the mapping, which cuts at the first space: in " NOME
        // TEXT(50)" the leading space would be taken as the end of the name, and the type would
        // come out as BIT.
        lista += TrocarTipoCampo(base::Trim(pecas[i]), regional);
    }
    return lista;
}

// Table CLIENTES and field NOME give [VP_CLIENTES_NOME]. The ValorPadrao step creates the
// constraint under this name, and both that step and ApagarCampo drop it by the same name, so a
// new format would no longer match constraints already in a database.
std::string restricaoPadrao(const Camada_BaseDados_Estrutura& e) {
    return "[VP_" + e.Tabela + "_" + e.Campo + "]";
}

// A text between single quotes, its own quotes doubled, so that a value such as D'AVILA stays
// one literal in both dialects.
std::string literal(const std::string& texto) {
    return "'" + base::Replace(texto, "'", "''") + "'";
}

std::string valorPadraoSql(const Camada_BaseDados_Estrutura& e) {
    return e.CampoTexto ? literal(e.ValorPadrao) : e.ValorPadrao;
}

// A null tipoObjeto leaves out the third argument, as the table rename does. The new name is
// passed without brackets because SP_RENAME takes it literally and would make them part of the
// name.
std::string renomearSqlServer(const std::string& objeto, const std::string& novo,
                              const char* tipoObjeto) {
    std::string texto = "EXEC SP_RENAME " + literal(objeto) + ", " + literal(novo);
    if (tipoObjeto != nullptr) texto += ", " + literal(tipoObjeto);
    return texto;
}

std::string simNao(bool valor) {
    return valor ? "Sim" : "Não";
}

// A title line followed by one line per label and value.
std::string detalhe(const char* titulo,
                    std::initializer_list<std::pair<const char*, std::string>> linhas) {
    std::string texto = titulo;
    for (const auto& [rotulo, valor] : linhas) texto += std::string("\r\n\t") + rotulo + valor;
    return texto;
}

}  // namespace

// Position in each array is the operation number given by the Est_ methods, so a new step belongs
// at the end; inserting one in the middle would change what the later numbers mean. Field
// operation 3, for example, gives ValorPadrao.
std::optional<PassoEstrutura> PassoDaEntrada(FilaEstrutura fila, int32_t tipoOperacao) {
    using P = PassoEstrutura;
    static constexpr std::array<P, 3> tabela = {P::CriarTabela, P::ApagarTabela, P::RenomearTabela};
    static constexpr std::array<P, 5> campo = {P::CriarCampo, P::ApagarCampo, P::RenomearCampo,
                                               P::ValorPadrao, P::Tamanho};
    static constexpr std::array<P, 3> indice = {P::CriarIndice, P::ApagarIndice, P::RenomearIndice};
    auto escolher = [&](const auto& passos) -> std::optional<P> {
        // The test precedes the cast because -1 would become a huge index. The limit follows each
        // array: 3 is valid for fields but gives no step for tables or indexes.
        if (tipoOperacao < 0 || tipoOperacao >= static_cast<int32_t>(passos.size()))
            return std::nullopt;
        return passos[static_cast<size_t>(tipoOperacao)];
    };
    switch (fila) {
        case FilaEstrutura::Tabela:
            return escolher(tabela);
        case FilaEstrutura::Campo:
            return escolher(campo);
        case FilaEstrutura::Indice:
            return escolher(indice);
    }
    return std::nullopt;
}

// The name part keeps its case while the type is compared in capitals, so "Nome text(50)" gives
// "Nome NVARCHAR(50)".
std::string TrocarTipoCampo(const std::string& vCampo, const base::Regional& regional) {
    // InStr counts from 1 and gives 0 when there is no space. The whole text is then the type,
    // which is how the Tamanho step can pass "TEXT(50)" without a field name.
    const int32_t branco = base::InStr(vCampo, " ");
    std::string tipo = base::UCase(branco == 0 ? vCampo : base::Mid(vCampo, branco + 1));
    int16_t tamanho = 0;
    if (base::Left(tipo, 4) == "TEXT") {
        // The size runs from the sixth character to the first ")"; without one, Mid's
        // negative length raises 5; a size that is not a number raises 13.
        const int32_t fecha = base::InStr(tipo, ")");
        // In "TEXT(50)" the ")" is at position 8, so Mid takes 8 - 6 = 2 characters from position
        // 6, which is "50".
        tamanho = base::Valor(base::Mid(tipo, 6, fecha - 6)).inteiro(regional);
        tipo = "TEXT";
    }
    tipo = base::Trim(tipo);
    std::string sqlServer = "BIT";
    if (tipo == "TEXT") {
        sqlServer = "NVARCHAR(" + std::to_string(tamanho) + ")";
    } else {
        const auto* achado = std::find_if(kTipos.begin(), kTipos.end(),
                                          [&](const auto& par) { return tipo == par.first; });
        if (achado != kTipos.end()) sqlServer = achado->second;
    }
    // Left keeps the space as well: for "NOME TEXT(50)" branco is 5 and the prefix is "NOME ".
    // With branco 0 the prefix is empty and only the type is returned.
    return base::Left(vCampo, branco) + sqlServer;
}

// The actions are returned in the order in which they have to run. On SQL Server all of them are
// statements; on Access the renames and the default value are separate action kinds that carry
// only the new value, so whoever performs them needs the entry for the table, field or index
// concerned.
std::vector<AcaoEstrutura> AcoesEstrutura(PassoEstrutura passo, const Camada_BaseDados_Estrutura& e,
                                          const Dialeto& dialeto) {
    const bool sqlServer = dialeto.eSqlServer();
    const base::Regional& regional = dialeto.regional;
    const std::string& T = e.Tabela;
    switch (passo) {
        case PassoEstrutura::CriarTabela:
            // The field definitions are written with Access type words, so Access receives the
            // list unchanged and only SQL Server needs the mapping.
            return {instrucao("CREATE TABLE " + T + "(" +
                              (sqlServer ? listaSqlServer(e.CamposSeparadosPorVirgula, regional)
                                         : e.CamposSeparadosPorVirgula) +
                              ")")};
        case PassoEstrutura::ApagarTabela:
            return {instrucao("DROP TABLE " + T)};
        case PassoEstrutura::RenomearTabela:
            if (sqlServer) return {instrucao(renomearSqlServer(T, e.TabelaDestino, nullptr))};
            return {{Tipo::RenomearTabela, e.TabelaDestino}};
        case PassoEstrutura::CriarCampo:
            // Transact-SQL adds a column with plain ADD and does not accept the word COLUMN there.
            return {instrucao("ALTER TABLE " + T + (sqlServer ? " ADD " : " ADD COLUMN ") +
                              (sqlServer ? TrocarTipoCampo(e.Campo, regional) : e.Campo))};
        case PassoEstrutura::ApagarCampo: {
            AcaoEstrutura apagar = instrucao("ALTER TABLE " + T + " DROP COLUMN " + e.Campo);
            if (!sqlServer) return {apagar};
            // SQL Server refuses to drop a column while a default constraint depends on it, so the
            // constraint has to go first.
            return {instrucao("ALTER TABLE " + T + " DROP CONSTRAINT " + restricaoPadrao(e)),
                    apagar};
        }
        case PassoEstrutura::RenomearCampo:
            if (sqlServer) {
                // Field NOME of CLIENTES renamed to RAZAO gives EXEC SP_RENAME 'CLIENTES.[NOME]',
                // 'RAZAO', 'COLUMN'.
                return {instrucao(
                    renomearSqlServer(T + ".[" + e.Campo + "]", e.CampoDestino, "COLUMN"))};
            }
            return {{Tipo::RenomearCampo, e.CampoDestino}};
        case PassoEstrutura::ValorPadrao: {
            const std::string V = valorPadraoSql(e);
            if (!sqlServer) {
                // The default action takes the value as queued, while the UPDATE uses the quoted
                // form V. The UPDATE is needed because a new default does not fill rows that
                // already exist.
                return {{Tipo::DefinirValorPadrao, e.ValorPadrao},
                        instrucao("UPDATE " + T + " SET " + e.Campo + " = " + V + " WHERE ISNULL(" +
                                  e.Campo + ")")};
            }
            // The old constraint goes first because the new one has the same name and a column can
            // hold only one default. Rows that are already null are filled last.
            return {instrucao("ALTER TABLE " + T + " DROP CONSTRAINT " + restricaoPadrao(e)),
                    instrucao("ALTER TABLE " + T + " ADD CONSTRAINT " + restricaoPadrao(e) +
                              " DEFAULT " + V + " FOR " + e.Campo),
                    instrucao("UPDATE " + T + " SET " + e.Campo + " = " + V + " WHERE " + e.Campo +
                              " IS NULL")};
        }
        case PassoEstrutura::Tamanho: {
            // Worked out on both kinds: a size the mapping cannot read fails on Access too.
            const std::string mapeado = TrocarTipoCampo("TEXT" + e.CampoDestino, regional);
            // CampoDestino holds the size with its parentheses. With "(50)" the type is TEXT(50)
            // on Access and NVARCHAR(50) on SQL Server.
            return {instrucao("ALTER TABLE " + T + " ALTER COLUMN " + e.Campo + " " +
                              (sqlServer ? mapeado : "TEXT" + e.CampoDestino))};
        }
        case PassoEstrutura::CriarIndice: {
            // The leading space separates INDEX from UNIQUE in the Access statement; without it
            // the two words would run together. For a plain index it only leaves a double space.
            const std::string campos =
                " INDEX " + e.Indice + " ON " + T + " (" + e.CamposSeparadosPorVirgula + ")";
            if (!sqlServer) {
                return {instrucao("CREATE " + std::string(e.Unico ? "UNIQUE" : "") + campos +
                                  (e.Primario ? " WITH PRIMARY" : ""))};
            }
            // Here Primario yields a clustered index on the PRIMARY filegroup, not a primary key
            // constraint. WITH PRIMARY on Access does make the index the table's primary key.
            return {instrucao("CREATE " + std::string(e.Unico ? " UNIQUE " : "") +
                              (e.Primario ? " CLUSTERED " : "") + campos +
                              (e.Primario ? " ON [PRIMARY]" : ""))};
        }
        case PassoEstrutura::ApagarIndice:
            return {instrucao("DROP INDEX " + e.Indice + " ON " + T)};
        case PassoEstrutura::RenomearIndice:
            if (sqlServer) {
                return {instrucao(
                    renomearSqlServer(T + ".[" + e.Indice + "]", e.IndiceDestino, "INDEX"))};
            }
            return {{Tipo::RenomearIndice, e.IndiceDestino}};
        case PassoEstrutura::Nenhum:
            break;
    }
    return {};
}

// The description is the same for both kinds of database and shows the entry's raw values: a text
// default appears without quotes and a size as "(50)".
std::string DetalheEstrutura(PassoEstrutura passo, const Camada_BaseDados_Estrutura& e) {
    switch (passo) {
        case PassoEstrutura::CriarTabela:
            return detalhe("Criando Tabela",
                           {{"Tabela: ", e.Tabela}, {"Campos: ", e.CamposSeparadosPorVirgula}});
        case PassoEstrutura::ApagarTabela:
            return detalhe("Deletando Tabela", {{"Tabela: ", e.Tabela}});
        case PassoEstrutura::RenomearTabela:
            return detalhe("Alterando Nome de Tabela",
                           {{"Tabela: ", e.Tabela}, {"Nova Tabela: ", e.TabelaDestino}});
        case PassoEstrutura::CriarCampo:
            return detalhe("Criando Campo", {{"Tabela: ", e.Tabela}, {"Campo: ", e.Campo}});
        case PassoEstrutura::ApagarCampo:
            return detalhe("Deletando Campo", {{"Tabela: ", e.Tabela}, {"Campo: ", e.Campo}});
        case PassoEstrutura::RenomearCampo:
            return detalhe(
                "Alterando Nome de Campo",
                {{"Tabela: ", e.Tabela}, {"Campo: ", e.Campo}, {"Novo Campo: ", e.CampoDestino}});
        case PassoEstrutura::ValorPadrao:
            return detalhe("Alterando Valor Padrão de Campo",
                           {{"Tabela: ", e.Tabela},
                            {"Campo: ", e.Campo},
                            {"Valor Padrão: ", e.ValorPadrao},
                            {"Campo Texto: ", simNao(e.CampoTexto)}});
        // The text flag is fixed to "Sim" because this step builds only text types.
        case PassoEstrutura::Tamanho:
            return detalhe("Alterando Tamanho do Campo", {{"Tabela: ", e.Tabela},
                                                          {"Campo: ", e.Campo},
                                                          {"Tamanho: ", e.CampoDestino},
                                                          {"Campo Texto: ", "Sim"}});
        case PassoEstrutura::CriarIndice:
            return detalhe("Criando Índice", {{"Tabela: ", e.Tabela},
                                              {"Índice: ", e.Indice},
                                              {"Campos: ", e.CamposSeparadosPorVirgula},
                                              {"Índice Único: ", simNao(e.Unico)},
                                              {"Índice Primário: ", simNao(e.Primario)}});
        case PassoEstrutura::ApagarIndice:
            return detalhe("Deletando Índice", {{"Tabela: ", e.Tabela}, {"Índice: ", e.Indice}});
        case PassoEstrutura::RenomearIndice:
            return detalhe("Alterando Nome de Índice", {{"Tabela: ", e.Tabela},
                                                        {"Índice: ", e.Indice},
                                                        {"Novo Índice: ", e.IndiceDestino}});
        case PassoEstrutura::Nenhum:
            break;
    }
    return {};
}

// The answer belongs to the step, not to a single action: for ApagarCampo on SQL Server one list
// serves both the DROP CONSTRAINT and the DROP COLUMN. The same number can be tolerated in one
// step and not in another, as 3265 is for ApagarTabela but not for CriarTabela.
bool ErroToleradoEstrutura(PassoEstrutura passo, int32_t tipoBanco, int32_t numero) {
    struct Tolerados {
        std::vector<int32_t> access;
        std::vector<int32_t> sqlServer;
    };
    // The lambda runs at once and its result is kept in a local, so the pointer taken below stays
    // valid until the return.
    auto lista = [&]() -> Tolerados {
        switch (passo) {
            case PassoEstrutura::CriarTabela:
                return {{3010}, {2714}};
            case PassoEstrutura::ApagarTabela:
                return {{3376, 3265}, {3701}};
            case PassoEstrutura::RenomearTabela:
                return {{3010, 3265}, {15335, 15225}};
            case PassoEstrutura::CriarCampo:
                return {{3380, 3265}, {2705}};
            case PassoEstrutura::ApagarCampo:
                return {{3381, 3265, 3371}, {4924, 4902, 3728}};
            case PassoEstrutura::RenomearCampo:
                return {{3191, 3265}, {15335, 15248}};
            case PassoEstrutura::ValorPadrao:
            case PassoEstrutura::Tamanho:
                // The empty first list means that no Access error is tolerated for these two
                // steps.
                return {{}, {3728}};
            case PassoEstrutura::CriarIndice:
                return {{3375, 3283}, {1913, 1902}};
            case PassoEstrutura::ApagarIndice:
                return {{3372, 3265, 3371}, {3701}};
            case PassoEstrutura::RenomearIndice:
                return {{3284, 3265}, {15335, 15248}};
            case PassoEstrutura::Nenhum:
                break;
        }
        return {};
    }();
    // The pointer stays null when the database is of neither kind, and then no error is tolerated.
    const std::vector<int32_t>* numeros = nullptr;
    if (eAccess(tipoBanco)) numeros = &lista.access;
    if (eSqlServer(tipoBanco)) numeros = &lista.sqlServer;
    return numeros != nullptr &&
           std::find(numeros->begin(), numeros->end(), numero) != numeros->end();
}

bool EOcupadoEstrutura(int32_t tipoBanco, int32_t numero) {
    // The && covers only 3211, which counts on Access alone; 3262 and 3218 count on any kind. None
    // of the three is in the tolerated lists, so the two questions never both answer true for one
    // number.
    return (eAccess(tipoBanco) && numero == 3211) || numero == 3262 || numero == 3218;
}

}  // namespace dados
