#!/usr/bin/env bash
# Builds every test (with AddressSanitizer and UndefinedBehaviorSanitizer)
# and the benchmarks (optimised), runs the benchmarks, then the tests: once,
# and once more under the Portuguese locale for the programs that read or
# write numbers, dates or texts. Prints each phase's time at the end, also
# when a phase fails.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
JOBS=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1

FASES=()
inicio_total=$SECONDS
tempos() {
    local estado=$?
    echo
    echo "== Tempos por fase"
    local f
    for f in "${FASES[@]}"; do echo "$f"; done
    printf '%-24s %5d s\n' "total" $((SECONDS - inicio_total))
    ((estado == 0)) || echo "(terminou com erro: estado $estado)"
}
trap tempos EXIT
# fase NOME COMANDO...: runs the command and records its time (inside it,
# as in any `if`, a failed step does not stop the shell: chain with &&).
fase() {
    local nome=$1 t=$SECONDS
    shift
    echo "== $nome"
    if "$@"; then
        FASES+=("$(printf '%-24s %5d s' "$nome" $((SECONDS - t)))")
    else
        local e=$?
        FASES+=("$(printf '%-24s %5d s  (falhou)' "$nome" $((SECONDS - t)))")
        return $e
    fi
}
# Ninja where the build folder is new (one already made keeps its generator).
gerador() { [[ -f "$1/CMakeCache.txt" ]] || ! command -v ninja >/dev/null || echo "-GNinja"; }

fase "dependências" "$ROOT/scripts/install-deps.sh"

BUILD="$ROOT/build-test"
compilar_testes() {
    # Line tables only (-g1): the sanitizers' reports keep their files and
    # lines, and the build takes a sixth less.
    cmake -S "$ROOT" -B "$BUILD" $(gerador "$BUILD") -DCMAKE_BUILD_TYPE=Debug -DWT_SANITIZE=ON -DWT_BENCH=OFF \
        -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 >/dev/null &&
        cmake --build "$BUILD" -j"$JOBS"
}
fase "compilar testes" compilar_testes

if [[ "${WT_SKIP_BENCH:-0}" != 1 ]]; then
    BB="$ROOT/build-bench"
    compilar_benchmarks() {
        cmake -S "$ROOT" -B "$BB" $(gerador "$BB") -DCMAKE_BUILD_TYPE=Release -DWT_TESTS=OFF -DWT_BENCH=ON >/dev/null &&
            cmake --build "$BB" -j"$JOBS"
    }
    fase "compilar benchmarks" compilar_benchmarks
    fase "benchmarks" "$BB/bench/run_benchmarks.sh"
fi

# Each test program runs in a few shards (label "lote"); `ctest -L caso` runs
# every case in a process of its own instead.
cd "$BUILD"
fase "testes (C)" ctest --output-on-failure -j"$JOBS" --timeout 600 -L lote
# Once more on a Portuguese desktop: numbers must not follow its decimal comma.
fase "testes (pt-PT)" env LANG=pt_PT.UTF-8 LC_ALL=pt_PT.UTF-8 \
    ctest --output-on-failure -j"$JOBS" --timeout 600 -L idioma
