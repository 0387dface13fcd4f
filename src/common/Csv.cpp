// Csv: reading and writing the Brazilian CSV.
#include "common/Csv.h"

#include <algorithm>

#include "base/Erro.h"

namespace comum {

bool lerRegistro(std::istream& entrada, std::vector<CampoCsv>& registro) {
    registro.clear();
    int c = entrada.get();
    if (c == EOF) return false;
    std::string atual;
    bool entreAspas = false, foiCitado = false;
    auto fecharCampo = [&] {
        if (atual.empty() && !foiCitado)
            registro.emplace_back(std::nullopt);
        else
            registro.emplace_back(atual);
        atual.clear();
        foiCitado = false;
    };
    for (; c != EOF; c = entrada.get()) {
        char ch = static_cast<char>(c);
        if (entreAspas) {
            if (ch == '"') {
                if (entrada.peek() == '"') {
                    atual += '"';
                    entrada.get();
                } else {
                    entreAspas = false;
                }
            } else {
                atual += ch;
            }
        } else if (ch == '"' && atual.empty() && !foiCitado) {
            // Only a quote that begins a field opens one; elsewhere it is part of the text
            // (12" tela), so a stray quote never swallows the fields and lines after it.
            entreAspas = true;
            foiCitado = true;
        } else if (ch == ';') {
            fecharCampo();
        } else if (ch == '\n') {
            break;
        } else if (ch == '\r' && entrada.peek() == '\n') {
            continue;
        } else {
            atual += ch;
        }
    }
    if (entreAspas) throw base::Erro(3001, "Campo entre aspas sem fechamento no CSV.", "basedados");
    fecharCampo();
    return true;
}

void acrescentarTexto(std::string& linha, std::string_view texto) {
    const bool simples = std::none_of(texto.begin(), texto.end(), [](char c) {
        return c == ';' || c == '"' || c == '\r' || c == '\n';
    });
    if (!texto.empty() && simples) {
        linha += texto;
        return;
    }
    linha += '"';
    for (char c : texto) {
        if (c == '"') linha += '"';
        linha += c;
    }
    linha += '"';
}

void acrescentarCampo(std::string& linha, const base::Valor& valor, const base::Regional& r) {
    if (!valor.eNulo() && !valor.eVazio()) acrescentarTexto(linha, valor.texto(r));
}

std::string textoCsv(const std::string& texto) {
    std::string r;
    acrescentarTexto(r, texto);
    return r;
}

std::string campoCsv(const base::Valor& valor, const base::Regional& r) {
    std::string campo;
    acrescentarCampo(campo, valor, r);
    return campo;
}

std::string campoPlanilha(const base::Valor& valor, const base::Regional& r) {
    if (valor.eNulo() || valor.eVazio()) return {};
    const std::string texto = valor.texto(r);
    if (!texto.empty() && std::string_view("=+-@\t\r").find(texto.front()) != std::string::npos)
        return textoCsv("'" + texto);
    return textoCsv(texto);
}

std::string linhaCsv(const std::vector<std::string>& campos) {
    std::string r;
    for (size_t i = 0; i < campos.size(); ++i) {
        if (i) r += ';';
        r += campos[i];
    }
    return r;
}

}  // namespace comum
