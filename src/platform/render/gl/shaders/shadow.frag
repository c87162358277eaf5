// Only depth is written; the phone dialect still needs a fragment stage.
void main() {
}
