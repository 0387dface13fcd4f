#!/usr/bin/env python3
"""Checks that the engine's rooms include each other in one direction only.

    scripts/salas-motor.py [pasta do motor]      (default: src/platform/engine)

Every file of the engine lies in a room (a folder below the engine, one subject each) or at the
engine's root (the public object model, on top). A room may include its own files and those of
the rooms below it, never those of a room above it or beside it, nor the root. Prints one line
per include that breaks this, and one per file in a folder that is no room, and exits 1 when it
finds any (or when it finds no room at all, so a wrong folder cannot pass).
"""
import pathlib
import re
import sys

# Bottom up; rooms of the same level may not include each other.
NIVEIS = {
    "tipos": 0,
    "sql": 1,
    "odbc": 1,
    "apoio": 2,
    "armazenamento": 3,
    "sessao": 4,
    "jet": 5,
    "vinculos": 5,
    "abertura": 6,
}
RAIZ = "(raiz)"
INCLUDE = re.compile(r'^\s*#\s*include\s+"platform/engine/([^"]+)"', re.M)


def sala(relativo):
    """The room of a path relative to the engine (RAIZ for a file at the root)."""
    partes = pathlib.PurePosixPath(relativo).parts
    return partes[0] if len(partes) > 1 else RAIZ


def main():
    motor = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src/platform/engine")
    fontes = sorted(p for p in motor.rglob("*") if p.suffix in (".h", ".cpp"))
    problemas = []
    salas = set()
    for fonte in fontes:
        de = sala(fonte.relative_to(motor).as_posix())
        if de != RAIZ and de not in NIVEIS:
            problemas.append(f"{fonte}: a pasta {de}/ não é uma sala do motor")
            continue
        salas.add(de)
        if de == RAIZ:
            continue
        texto = fonte.read_text(encoding="utf-8")
        for incluido in INCLUDE.findall(texto):
            para = sala(incluido)
            if para == de:
                continue
            if para == RAIZ or para not in NIVEIS or NIVEIS[para] >= NIVEIS[de]:
                problemas.append(f"{fonte}: {de}/ inclui {incluido}, que não está abaixo dela")
    if not salas - {RAIZ}:
        problemas.append(f"{motor}: nenhuma sala encontrada")
    for problema in problemas:
        print(problema)
    return 1 if problemas else 0


if __name__ == "__main__":
    sys.exit(main())
