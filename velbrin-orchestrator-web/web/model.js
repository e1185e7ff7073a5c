// The client's state.
export function emptyState(key) {
  return { key, managers: [] };
}
