#!/usr/bin/env bash
# Runs scripts/check-layers on small temporary trees: a tree of allowed includes
# passes, and each wrong include fails with its file and line named.
# Usage: check_layers_test.sh PATH_TO_CHECK_LAYERS
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A small tree: platform/ with one runtime-free and one frame-loop library, the
# log, zysb's public header, and one file per folder with allowed includes.
make_tree() {
    local root=$1
    mkdir -p "$root"/{runtime,platform,common,shell,sensing,app,zysb/include/zysb,zysb/sensord,content/tools,opsserver,tests/shell,bench}
    printf 'add_trillowen_library(trillowen_log SOURCES Log.cpp)\n' >"$root/runtime/CMakeLists.txt"
    cat >"$root/platform/CMakeLists.txt" <<'CMAKE'
add_trillowen_library(trillowen_platform_core
  SOURCES
    Files.cpp
    FilesPosix.cpp
  DEPS trillowen_log)
add_trillowen_library(trillowen_platform
  SOURCES
    HttpClient.cpp
  DEPS trillowen_runtime trillowen_platform_core)
CMAKE
    printf '#pragma once\n' >"$root/runtime/Log.h"
    printf '#pragma once\n' >"$root/runtime/Result.h"
    printf '#pragma once\n' >"$root/runtime/App.h"
    printf '#pragma once\n#include "runtime/Result.h"\n' >"$root/platform/Files.h"
    printf '#pragma once\n#include "platform/Files.h"\n' >"$root/platform/FileHelpers.h"
    printf '#pragma once\n#include "runtime/App.h"\n' >"$root/platform/HttpClient.h"
    printf '#pragma once\n#include "platform/HttpClient.h"\n' >"$root/platform/HttpHelpers.h"
    printf '#pragma once\n#include <string>\n' >"$root/zysb/include/zysb/zysb.h"
    printf '#pragma once\n' >"$root/zysb/Internal.h"
    printf '#include "runtime/Log.h"\n#include "runtime/Result.h"\n#include "platform/FileHelpers.h"\n#include "opsserver/Store.h"\n' \
        >"$root/opsserver/Server.cpp"
    printf '#include "shell/Screen.h"\n#include "runtime/App.h"\n#include "zysb/zysb.h"\n#include <zysb/Internal.h>\n#include "nlohmann/json.hpp"\n' \
        >"$root/app/Main.cpp"
    printf '#include "zysb/zysb.h"\n#include "common/Joint.h"\n' >"$root/sensing/Host.cpp"
    printf '#include "zysb/Internal.h"\n#include "content/tools/Pose.h"\n' >"$root/content/tools/Maker.cpp"
    printf '#include "zysb/Internal.h"\n' >"$root/zysb/sensord/Main.cpp"
    printf '#include "app/Main.h"\n#include "zysb/Internal.h"\n' >"$root/tests/shell/ScreenTest.cpp"
    printf '#include "app/Main.h"\n' >"$root/bench/frame_bench.cpp"
}

# case NAME FILE TEXT: the tree plus FILE holding TEXT (an include on line 2)
# fails, naming FILE:2.
wrong() {
    local name=$1 file=$2 text=$3 root="$work/$1"
    make_tree "$root"
    mkdir -p "$(dirname "$root/$file")"
    printf '// first line\n%s\n' "$text" >>"$root/$file"
    local out code
    out=$("$check" "$root" 2>&1)
    code=$?
    if [[ $code -ne 1 ]]; then
        echo "FAIL $name: exit code $code, expected 1"; echo "$out"; failures=$((failures + 1))
    elif ! grep -q "^$file:2: " <<<"$out"; then
        echo "FAIL $name: the message does not name $file:2"; echo "$out"; failures=$((failures + 1))
    elif [[ $(grep -c ': includes ' <<<"$out") -ne 1 ]]; then
        echo "FAIL $name: expected exactly one fault"; echo "$out"; failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

make_tree "$work/good"
if out=$("$check" "$work/good" 2>&1); then
    echo "ok   allowed includes pass"
else
    echo "FAIL allowed includes: $out"; failures=$((failures + 1))
fi

wrong lower_includes_higher  runtime/Node.cpp      '#include "shell/Screen.h"'
wrong platform_includes_app  platform/Files.cpp    '  #  include "app/Main.h"'
wrong layer_includes_tests   shell/Screen.cpp      '#include "tests/support/TempDir.h"'
wrong layer_includes_zysb    sensing/Reader.h      '#include "zysb/Internal.h"'
wrong layer_includes_server  app/Ops.cpp           '#include "opsserver/Store.h"'
wrong zysb_includes_log      zysb/sensord/Log.cpp  '#include "runtime/Log.h"'
wrong zysb_includes_platform zysb/Reader.cpp      '#include "platform/Files.h"'
wrong tools_include_platform content/tools/Pose.h  '#include "platform/Files.h"'
wrong server_includes_http   opsserver/Net.cpp     '#include "platform/HttpClient.h"'
wrong server_includes_helper opsserver/Sync.cpp    '#include "platform/HttpHelpers.h"'
wrong server_includes_app    opsserver/Main.cpp    '#include "runtime/App.h"'
wrong server_includes_shell  opsserver/Page.h      '#include "shell/Screen.h"'

if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
fi
