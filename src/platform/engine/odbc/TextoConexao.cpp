// Connect texts: Windows driver names mapped to the installed SQL Server driver, keys it cannot
// honour refused with their reason, and passwords hidden for display.
#include "platform/engine/odbc/TextoConexao.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/Texto.h"
#include "platform/engine/odbc/Conexao.h"
#include "platform/engine/odbc/ErroServidor.h"
#include "platform/engine/odbc/tsql/Lexico.h"

namespace motor::odbc {

namespace {

// The names shops' files carry for Microsoft's SQL Server drivers, upper-cased.
constexpr auto kNomesWindows = std::to_array<std::string_view>({
    "SQL SERVER",
    "SQL NATIVE CLIENT",
    "SQL SERVER NATIVE CLIENT 10.0",
    "SQL SERVER NATIVE CLIENT 11.0",
    "ODBC DRIVER 11 FOR SQL SERVER",
    "ODBC DRIVER 13 FOR SQL SERVER",
    "ODBC DRIVER 17 FOR SQL SERVER",
    "ODBC DRIVER 18 FOR SQL SERVER",
});

struct Item {
    std::string chave;  // as written
    std::string valor;
    bool comIgual = true;
};

std::string juntar(const std::vector<Item>& lista) {
    std::string r;
    for (size_t i = 0; i < lista.size(); ++i) {
        if (i > 0) r += ";";
        r += lista[i].comIgual ? lista[i].chave + "=" + lista[i].valor : lista[i].chave;
    }
    return r;
}

std::string aparado(std::string t) {
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// The items of a connect text, split at ";" outside braces (a braced value may hold ";").
std::vector<Item> itens(const std::string& texto) {
    std::vector<Item> r;
    std::string atual;
    int chaves = 0;
    auto fechar = [&] {
        const size_t igual = atual.find('=');
        if (igual == std::string::npos)
            r.push_back(Item{atual, {}, false});
        else
            r.push_back(Item{atual.substr(0, igual), atual.substr(igual + 1), true});
        atual.clear();
    };
    for (char c : texto) {
        if (c == '{') ++chaves;
        if (c == '}' && chaves > 0) --chaves;
        if (c == ';' && chaves == 0) {
            fechar();
            continue;
        }
        atual += c;
    }
    if (!atual.empty()) fechar();
    return r;
}

std::string semChaves(const std::string& valor) {
    std::string v = aparado(valor);
    if (v.size() >= 2 && v.front() == '{' && v.back() == '}') v = v.substr(1, v.size() - 2);
    return tsql::maiusculas(aparado(v));
}

// Why the SQL Server driver cannot honour the item, or nothing when it can.
std::string motivoRecusa(const std::string& escrita, const std::string& valor) {
    const std::string chave = tsql::maiusculas(aparado(escrita));
    const std::string v = semChaves(valor);
    if ((chave == "TRUSTED_CONNECTION" && (v == "YES" || v == "TRUE")) ||
        (chave == "INTEGRATED SECURITY" && (v == "SSPI" || v == "TRUE" || v == "YES"))) {
        return "O texto de conexão pede o login do Windows (" + aparado(escrita) + "=" +
               aparado(valor) +
               "), que o driver do SQL Server desta máquina não atende: use UID= e PWD= de um "
               "login do SQL Server.";
    }
    if (chave == "NETWORK" && v != "DBMSSOCN") {
        return "O texto de conexão pede a biblioteca de rede " + aparado(valor) +
               ", que o driver do SQL Server desta máquina não atende: só TCP/IP (retire "
               "Network= ou use Network=DBMSSOCN).";
    }
    if (chave == "ATTACHDBFILENAME") {
        return "O texto de conexão pede um arquivo de banco anexado (AttachDBFileName), que o "
               "driver do SQL Server desta máquina não atende: nomeie o banco com DATABASE=.";
    }
    return {};
}

}  // namespace

std::string textoParaODriver(const std::string& texto, const std::string& driverSqlServer) {
    std::vector<Item> lista = itens(texto);
    bool sqlServer = false;
    for (Item& item : lista) {
        if (tsql::maiusculas(aparado(item.chave)) != "DRIVER") continue;
        const std::string nome = semChaves(item.valor);
        for (std::string_view windows : kNomesWindows) {
            if (nome == windows) {
                item.valor = "{" + driverSqlServer + "}";
                sqlServer = true;
            }
        }
    }
    if (!sqlServer) return texto;
    for (const Item& item : lista) {
        const std::string motivo = motivoRecusa(item.chave, item.valor);
        if (!motivo.empty()) {
            throw ErroServidor({EntradaErro{ChamadaOdbcFalhou, motivo},
                                EntradaErro{ConexaoOdbcFalhou, "ODBC--falha na conexão com '" +
                                                                   nomeDaConexao(texto) + "'."}});
        }
    }
    return juntar(lista);
}

std::string driverSqlServerInstalado() {
    const char* v = std::getenv(VariavelDriverSqlServer);
    return v && *v ? std::string(v) : std::string(DriverSqlServerPadrao);
}

std::string semSenha(const std::string& texto) {
    return TrocarSenhas(texto, [](const ItemConexao&) { return "***"; });
}

std::vector<ItemConexao> ItensConexao(std::string_view texto) {
    std::vector<ItemConexao> itens;
    size_t i = 0;
    while (i < texto.size()) {
        const size_t fimItem = texto.find_first_of(";=", i);
        if (fimItem == std::string_view::npos || texto[fimItem] == ';') {
            // An item without "=" carries nothing.
            i = fimItem == std::string_view::npos ? texto.size() : fimItem + 1;
            continue;
        }
        ItemConexao item;
        item.chave = std::string(texto.substr(i, fimItem - i));
        size_t j = fimItem + 1;
        item.inicioValor = j;
        size_t semBranco = j;
        while (semBranco < texto.size() && texto[semBranco] == ' ') ++semBranco;
        if (semBranco < texto.size() && texto[semBranco] == '{') {
            j = semBranco + 1;
            while (j < texto.size()) {
                if (texto[j] == '}') {
                    if (j + 1 < texto.size() && texto[j + 1] == '}') {
                        item.valor += '}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                item.valor += texto[j++];
            }
            // Anything between the closing brace and the next ";" belongs to no value.
            const size_t ponto = texto.find(';', j);
            item.fimValor = j;
            i = ponto == std::string_view::npos ? texto.size() : ponto + 1;
        } else {
            const size_t ponto = texto.find(';', j);
            item.fimValor = ponto == std::string_view::npos ? texto.size() : ponto;
            item.valor = std::string(texto.substr(j, item.fimValor - j));
            i = item.fimValor + 1;
        }
        itens.push_back(std::move(item));
    }
    return itens;
}

bool ChaveDeSenha(std::string_view chave) {
    const std::string c = base::UCase(base::Trim(std::string(chave)));
    return c == "PWD" || c == "PASSWORD";
}

std::string SenhaDaConexao(std::string_view texto) {
    for (const ItemConexao& item : ItensConexao(texto))
        if (ChaveDeSenha(item.chave)) return item.valor;
    return {};
}

bool TemItemDeSenha(std::string_view texto) {
    for (const ItemConexao& item : ItensConexao(texto))
        if (ChaveDeSenha(item.chave)) return true;
    return false;
}

std::string ComSenha(const std::string& texto, const std::string& senha) {
    return texto + (texto.empty() || texto.back() == ';' ? "" : ";") + "PWD=" + ValorConexao(senha);
}

std::string ValorConexao(std::string_view valor) {
    const bool chaves = valor.find_first_of(";{}") != std::string_view::npos ||
                        (!valor.empty() && (valor.front() == ' ' || valor.back() == ' '));
    if (!chaves) return std::string(valor);
    return "{" + base::Replace(std::string(valor), "}", "}}") + "}";
}

}  // namespace motor::odbc
