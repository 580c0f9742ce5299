# Sourced by the test scripts. ownFolder PREFIX makes a folder of the script's own in TMPDIR (else /tmp) and
# sets `own` to it; the script removes it when it ends. Where none can be made (a TMPDIR that names no folder,
# or one this user may not write), the script says so and fails: it writes nowhere else instead.
ownFolder() {
    local base="${TMPDIR:-/tmp}"
    if ! own="$(mktemp -d "$base/$1.XXXXXX" 2>&1)"; then
        echo "FAILED: no folder of this test's own could be made in $base (TMPDIR), and it writes nowhere else: $own"
        exit 1
    fi
}
