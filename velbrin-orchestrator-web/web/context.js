// The project context view.
export function contextView(state) {
  const section = document.createElement("section");
  section.textContent = state.key ? "编排器" : "缺少访问密钥";
  return section;
}
