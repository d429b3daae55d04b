#!/usr/bin/env bash
# Seeds and runs the fuzz targets: run.sh BUILD_DIR ASSET_DIR SECONDS.
# Each target starts from its hand-written seeds (fuzz/seeds/) and from the
# real files of its kind in the asset folder: the particle files whole and
# cut short, the JPEGs and the sounds whole and cut short (the start of a
# long sound), the start of every PNG (all its header check reads). New
# inputs gather in BUILD_DIR/corpus/, crashes in BUILD_DIR/artifacts/.
# Exits non-zero when a target finds a failure.
set -euo pipefail

build=$1
assets=$2
seconds=$3
here=$(cd "$(dirname "$0")" && pwd)

real="$build/seeds-real"
rm -rf "$real"
mkdir -p "$real/particle_config" "$real/settings" "$real/script" "$real/image_file" \
  "$real/sound_file" "$build/artifacts"
shopt -s nullglob
for plist in "$assets"/*.plist; do
  name=$(basename "$plist" .plist)
  cp "$plist" "$real/particle_config/$name.plist"
  size=$(stat -c %s "$plist")
  head -c $((size / 2)) "$plist" >"$real/particle_config/$name.half.plist"
done
# Whole and cut short: a file of the asset folder as a seed of a target.
whole_and_half() {
  local file=$1 target=$2
  local name size
  name=$(basename "$file")
  size=$(stat -c %s "$file")
  cp "$file" "$real/$target/$name"
  head -c $((size / 2)) "$file" >"$real/$target/half.$name"
}
for jpeg in "$assets"/*.jpg; do
  whole_and_half "$jpeg" image_file
done
for png in "$assets"/*.png; do
  head -c 64 "$png" >"$real/image_file/start.$(basename "$png")"
done
# Sounds of up to 128 KB whole and cut short, the first 128 KB of longer ones.
for sound in "$assets"/*.wav "$assets"/*.mp3; do
  if [ "$(stat -c %s "$sound")" -le $((128 << 10)) ]; then
    whole_and_half "$sound" sound_file
  else
    head -c $((128 << 10)) "$sound" >"$real/sound_file/start.$(basename "$sound")"
  fi
done
# The settings file as the store writes it, and cut short.
printf '{\n  "get_Hints": 3\n}\n' >"$real/settings/settings.json"
printf '{\n  "get_Hints": 3\n' >"$real/settings/settings.cut.json"

# One target a core, side by side; each writes its own log.
fuzz_one() {
  local target=$1
  local corpus="$build/corpus/$target"
  local options=()
  # The sound measure walks every byte of an MP3 in blocks of 64 KB: two
  # blocks are enough to cross from one to the next, and whole songs would
  # only slow each run.
  if [ "$target" = sound_file ]; then options+=(-max_len=$((128 << 10))); fi
  mkdir -p "$corpus"
  # -malloc_limit_mb: no input may make a reader ask for a huge block.
  "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=256 -print_final_stats=1 -dict="$here/$target.dict" \
    -artifact_prefix="$build/artifacts/$target-" "${options[@]}" \
    "$corpus" "$here/seeds/$target" "$real/$target" >"$build/fuzz_$target.log" 2>&1
}

targets=(particle_config settings script image_file sound_file)
pids=()
for target in "${targets[@]}"; do
  echo "fuzz_$target: $seconds s"
  fuzz_one "$target" &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log="$build/fuzz_$target.log"
  found=0
  if ! wait "${pids[$i]}"; then
    status=1
    found=1
    echo "fuzz_$target FAILED; see $log:"
    grep -E 'ERROR|SUMMARY|artifact' "$log" | head -20 || true
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  # libFuzzer stops at the first failure it finds.
  echo "fuzz_$target: ${runs:-?} runs, ${rate:-?} exec/s, failures: $found, corpus: $(find "$build/corpus/$target" -type f | wc -l) inputs"
done
exit $status
