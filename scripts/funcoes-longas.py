#!/usr/bin/env python3
"""Lists the functions of the C++ sources longer than a limit (80 lines unless told).

    scripts/funcoes-longas.py [--limite N] [pasta ou arquivo ...]      (default: src)

A function is a body in braces that follows a parameter list at namespace or class level (a free
function, a method, a constructor with its initializer list, an operator); its length runs from
the first line of its signature to its closing brace. Lambdas count as part of the function that
holds them; braces of initializers (data tables) are not functions. Comments and the contents of
string and character literals are skipped. Prints one line per function found, longest first,
and exits 1 when there is any (or when no function is found at all).
"""
import argparse
import pathlib
import re
import sys

FINAIS = ("const", "override", "final", "noexcept", "mutable")


def separador_de_digitos(texto, i):
    """True when the apostrophe at i separates digits of a number (1'000), not a literal (U'x')."""
    j = i
    while j > 0 and (texto[j - 1].isalnum() or texto[j - 1] in "'_"):
        j -= 1
    return j < i and texto[j].isdigit()


def sem_comentarios(texto):
    """The text with comments and literal contents blanked, line breaks kept."""
    saida = []
    i, n = 0, len(texto)
    while i < n:
        c = texto[i]
        if texto.startswith("//", i):
            fim = texto.find("\n", i)
            fim = n if fim < 0 else fim
            i = fim
        elif texto.startswith("/*", i):
            fim = texto.find("*/", i + 2)
            fim = n if fim < 0 else fim + 2
            saida.append(re.sub(r"[^\n]", " ", texto[i:fim]))
            i = fim
        elif c == "R" and texto.startswith('R"', i) and (i == 0 or not texto[i - 1].isalnum()):
            abre = texto.find("(", i)
            marca = ")" + texto[i + 2 : abre] + '"'
            fim = texto.find(marca, abre)
            fim = n if fim < 0 else fim + len(marca)
            saida.append('""' + re.sub(r"[^\n]", " ", texto[i + 2 : fim]))
            i = fim
        elif c in "\"'":
            if c == "'" and separador_de_digitos(texto, i):
                saida.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and texto[j] != c:
                j += 2 if texto[j] == "\\" else 1
            saida.append(c + " " * (min(j, n) - i - 1) + c)
            i = j + 1
        else:
            saida.append(c)
            i += 1
    return "".join(saida)


def e_funcao(cabeca):
    cabeca = " ".join(cabeca.split())
    if "(" not in cabeca or cabeca.startswith("#"):
        return False
    palavras = cabeca.rstrip()
    while True:
        for final in FINAIS:
            if palavras.endswith(" " + final) or palavras.endswith(")" + final):
                palavras = palavras[: -len(final)].rstrip()
                break
        else:
            break
    seta = re.search(r"\)\s*->\s*[^()]*(\([^()]*\))?$", palavras)
    if seta:
        return True
    if palavras.endswith(")"):
        return not re.search(r"=\s*$", palavras)
    # A constructor's initializer list ending with a braced member initializer.
    return palavras.endswith("}") and re.search(r"\)\s*:[^:]", palavras) is not None


def funcoes(caminho):
    texto = sem_comentarios(caminho.read_text(encoding="utf-8", errors="replace"))
    # Preprocessor lines are no statements.
    texto = re.sub(r"(?m)^[ \t]*#.*$", lambda m: " " * len(m.group(0)), texto)
    pilha = []  # one entry per open brace: "escopo" (namespace, class), "funcao" or "outra"
    fronteira = 0  # where the current statement at namespace or class level began
    parenteses = 0
    inicio_funcao = None
    for i, c in enumerate(texto):
        if c == "(":
            parenteses += 1
        elif c == ")":
            parenteses -= 1
        elif c == ";" and all(p == "escopo" for p in pilha):
            fronteira = i + 1
        elif c == "{":
            if all(p == "escopo" for p in pilha) and parenteses == 0:
                cabeca = texto[fronteira:i]
                if e_funcao(cabeca):
                    pilha.append("funcao")
                    acesso = re.match(r"(\s*(public|private|protected)\s*:(?!:))*\s*", cabeca)
                    inicio_funcao = fronteira + acesso.end()
                elif "(" in cabeca or "=" in cabeca or cabeca.rstrip().endswith("}"):
                    pilha.append("outra")
                else:
                    pilha.append("escopo")
                    fronteira = i + 1
            else:
                pilha.append("outra")
        elif c == "}" and pilha:
            tipo = pilha.pop()
            if tipo == "funcao":
                primeira = texto.count("\n", 0, inicio_funcao) + 1
                ultima = texto.count("\n", 0, i) + 1
                nome = " ".join(texto[inicio_funcao : texto.find("(", inicio_funcao)].split())
                yield primeira, ultima - primeira + 1, nome
            if tipo in ("funcao", "escopo") and all(p == "escopo" for p in pilha):
                fronteira = i + 1


def main():
    argumentos = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    argumentos.add_argument("--limite", type=int, default=80)
    argumentos.add_argument("pastas", nargs="*", default=["src"])
    opcoes = argumentos.parse_args()
    longas = []
    total = 0
    for pasta in opcoes.pastas:
        raiz = pathlib.Path(pasta)
        for caminho in [raiz] if raiz.is_file() else sorted(raiz.rglob("*")):
            if caminho.suffix not in (".cpp", ".h"):
                continue
            for linha, tamanho, nome in funcoes(caminho):
                total += 1
                if tamanho > opcoes.limite:
                    longas.append((tamanho, f"{caminho}:{linha}", nome))
    for tamanho, lugar, nome in sorted(longas, reverse=True):
        print(f"{tamanho:5d} {lugar} {nome}")
    print(f"{len(longas)} of {total} functions longer than {opcoes.limite} lines")
    if total == 0:
        print("no function found: wrong folder?", file=sys.stderr)
    return 1 if longas or total == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
