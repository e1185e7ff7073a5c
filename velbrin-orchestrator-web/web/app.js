// Entry of the web client: reads the access key from the address fragment.
import { emptyState } from "/model.js";
import { contextView } from "/context.js";

const key = new URLSearchParams(location.hash.slice(1)).get("key") ?? "";
const root = document.getElementById("app");
const state = emptyState(key);
root.replaceChildren(contextView(state));
